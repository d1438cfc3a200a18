// orbel: decodes a binary arithmetic code, step by step, at the console.
#include "console/dialogue.h"
#include "console/platform.h"
#include "console/startup.h"

int main()
{
    orbel::preparePlatform();
    orbel::runStartupSequence();
    return orbel::runDialogue();
}
