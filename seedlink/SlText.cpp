/*
 * Upper-cases a copy, through unsigned char because toupper() takes no negative characters.
 */
#include "seedlink/SlText.h"

#include <cctype>

std::string slUpper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
