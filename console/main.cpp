// orbel: decodes a binary arithmetic code, step by step, at the console.
#include "console/dialogue.h"
#include "console/platform.h"

int main()
{
    orbel::preparePlatform();
    return orbel::runDialogue();
}
