// Stream names: wire form, construction, parsing, specifiers and matching.
#include "isi/isi.h"
#include "isi/isi_private.h"

#include <cstring>
#include <string>

namespace {

const char* const NO_LOCATION = "  ";
const char* const NAME_DELIMITERS = ".,:;/\\";
const char* const SPECIFIER_DELIMITERS = "+";
const char* const EVERY_STREAM = "*.*.*";

bool sameField(const char* a, const char* b, size_t capacity) {
    return std::strncmp(a, b, capacity) == 0;
}

// Parses one token of a specifier and appends it to list.
bool appendParsed(LinkedList* list, const char* token) {
    IsiStreamName name{};
    if (!isiParseStreamName(token, &name))
        return false;
    return listAppend(list, &name, sizeof(name));
}

} // namespace

int isi::unpackText(const uint8_t* buf, size_t width, char* dst) {
    size_t n = 0;
    while (n < width && buf[n] != 0) {
        dst[n] = static_cast<char>(buf[n]);
        ++n;
    }
    dst[n] = '\0';
    return static_cast<int>(width);
}

int isi::packText(uint8_t* buf, const char* src, size_t width) {
    const size_t n = strnlen(src, width);
    std::memcpy(buf, src, n);
    std::memset(buf + n, 0, width - n);
    return static_cast<int>(width);
}

int isiPackStreamName(uint8_t* buf, const IsiStreamName* name) {
    if (buf == nullptr || name == nullptr)
        return isi::failWith(EINVAL, -1);
    uint8_t* ptr = buf;
    ptr += isi::packText(ptr, name->sta, ISI_STALEN);
    ptr += isi::packText(ptr, name->chn, ISI_CHNLEN);
    ptr += isi::packText(ptr, name->loc, ISI_LOCLEN);
    return static_cast<int>(ptr - buf);
}

int isiUnpackStreamName(const uint8_t* buf, size_t len, IsiStreamName* name) {
    if (buf == nullptr || name == nullptr)
        return isi::failWith(EINVAL, -1);
    if (!isi::fits(len, ISI_STREAM_NAME_LEN))
        return -1;
    char sta[ISI_STALEN + 1];
    char chn[ISI_CHNLEN + 1];
    char loc[ISI_LOCLEN + 1];
    const uint8_t* ptr = buf;
    ptr += isi::unpackText(ptr, ISI_STALEN, sta);
    ptr += isi::unpackText(ptr, ISI_CHNLEN, chn);
    ptr += isi::unpackText(ptr, ISI_LOCLEN, loc);
    isiMakeStreamName(sta, chn, loc, name);
    return static_cast<int>(ptr - buf);
}

void isiMakeStreamName(const char* sta, const char* chn, const char* loc, IsiStreamName* name) {
    if (sta == nullptr || chn == nullptr || name == nullptr)
        return;
    boundedCopy(name->sta, sta, sizeof(name->sta));
    if (loc != nullptr && std::strcmp(loc, NO_LOCATION) != 0) {
        boundedCopy(name->chn, chn, sizeof(name->chn));
        boundedCopy(name->loc, loc, sizeof(name->loc));
        const std::string joined = std::string(name->chn) + name->loc;
        boundedCopy(name->chnloc, joined.c_str(), sizeof(name->chnloc));
    } else if (std::strlen(chn) == ISI_CHNLOCLEN) {
        // A channel name that carries its location in its last two characters.
        boundedCopy(name->chn, chn, sizeof(name->chn));
        boundedCopy(name->loc, chn + ISI_CHNLEN, sizeof(name->loc));
        boundedCopy(name->chnloc, chn, sizeof(name->chnloc));
    } else {
        boundedCopy(name->chn, chn, sizeof(name->chn));
        boundedCopy(name->loc, NO_LOCATION, sizeof(name->loc));
        boundedCopy(name->chnloc, chn, sizeof(name->chnloc));
    }
}

bool isiParseStreamName(const char* text, IsiStreamName* name) {
    if (text == nullptr || name == nullptr)
        return isi::failWith(EINVAL, false);
    std::string copy(text);
    char* tokens[3];
    const int ntoken = tokenArray(copy.data(), tokens, 3, NAME_DELIMITERS);
    if (ntoken != 2 && ntoken != 3)
        return isi::failWith(EINVAL, false);
    boundedCopy(name->sta, tokens[0], sizeof(name->sta));
    boundedCopy(name->chn, tokens[1], sizeof(name->chn));
    boundedCopy(name->loc, ntoken == 3 ? tokens[2] : NO_LOCATION, sizeof(name->loc));
    return true;
}

LinkedList* isiExpandStreamNameSpecifier(const char* specifier) {
    LinkedList* tokens = tokenList(specifier ? specifier : EVERY_STREAM, SPECIFIER_DELIMITERS);
    if (tokens == nullptr)
        return nullptr;
    LinkedList* names = listCreate();
    bool ok = names != nullptr;
    for (LinkedListNode* node = listFirst(tokens); ok && node != nullptr; node = listNext(node))
        ok = appendParsed(names, static_cast<const char*>(node->data));
    ok = ok && listArray(names);
    const int error = errno;
    listDestroy(tokens);
    if (!ok) {
        listDestroy(names);
        errno = error;
        return nullptr;
    }
    return names;
}

bool isiStreamNameMatch(const IsiStreamName* a, const IsiStreamName* b) {
    if (a == nullptr || b == nullptr)
        return false;
    return sameField(a->sta, b->sta, sizeof(a->sta)) && sameField(a->chn, b->chn, sizeof(a->chn)) &&
           sameField(a->loc, b->loc, sizeof(a->loc));
}
