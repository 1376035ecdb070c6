// String tokenizers: tokenList (a list of copies) and tokenArray (pointers into the text).
#include "util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

LinkedList* tokenList(const char* text, const char* delimiters) {
    if (text == nullptr || delimiters == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // strtok_r writes terminators into its input, so it works on a copy and the caller's text
    // stays unchanged.
    char* copy = strdup(text);
    // The list is created only once the copy exists, so one null test covers both failures.
    LinkedList* list = copy != nullptr ? listCreate() : nullptr;
    if (list == nullptr) {
        std::free(copy);
        errno = ENOMEM;
        return nullptr;
    }
    char* state = nullptr;
    for (char* token = strtok_r(copy, delimiters, &state); token != nullptr;
         token = strtok_r(nullptr, delimiters, &state)) {
        // The length includes the terminator: "ab" is stored as 3 bytes and can be used as a C
        // string.
        if (!listAppend(list, token, std::strlen(token) + 1)) {
            listDestroy(list);
            std::free(copy);
            errno = ENOMEM;
            return nullptr;
        }
    }
    // The elements are copies of their own, so none points into this buffer.
    std::free(copy);
    return list;
}

int tokenArray(char* text, char** tokens, int max, const char* delimiters) {
    if (max <= 0 || text == nullptr || tokens == nullptr || delimiters == nullptr) {
        errno = EINVAL;
        return -1;
    }
    int count = 0;
    char* state = nullptr;
    char* token = strtok_r(text, delimiters, &state);
    while (token != nullptr) {
        tokens[count++] = token;
        // Tested before the next strtok_r, so tokens[max] is never written: "a b c" with max 2
        // stores a and b.
        if (count == max) {
            break; // the rest of the text is left untouched
        }
        token = strtok_r(nullptr, delimiters, &state);
    }
    return count;
}
