#include "ui/WindowSeams.h"

#include "ui/UserPrompts.h"

UserPrompts& WindowSeams::userPrompts() const {
    static UserPrompts dialogs; // holds nothing: the real dialogs, made at each call
    return prompts != nullptr ? *prompts : dialogs;
}
