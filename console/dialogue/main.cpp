// orbel: decodes a binary arithmetic code, step by step, at the console.
#include "dialogue.h"
#include "platform.h"
#include "startup.h"

int main()
{
    orbel::preparePlatform();
    orbel::runStartupSequence();
    return orbel::runDialogue();
}
