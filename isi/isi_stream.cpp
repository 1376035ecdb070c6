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

// A piece of text and its length; text may be null (no text).
struct Text {
    const char* text;
    size_t length;
};

// The length of a text field of the wire: up to its first NUL, at most width.
size_t wireLength(const char* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return n;
}

// Stores text, cut to what dst holds, and returns the length stored.
template <size_t N> size_t store(char (&dst)[N], Text text) {
    const size_t n = text.length < N ? text.length : N - 1;
    std::memcpy(dst, text.text, n);
    dst[n] = '\0';
    return n;
}

bool isNoLocation(Text loc) {
    return loc.text == nullptr || (loc.length == 2 && loc.text[0] == ' ' && loc.text[1] == ' ');
}

// Fills name. A location of two blanks, or none, is no location; then a channel of
// ISI_CHNLOCLEN characters carries the location in its last two.
void makeName(Text sta, Text chn, Text loc, IsiStreamName* name) {
    store(name->sta, sta);
    if (!isNoLocation(loc)) {
        const size_t chnLength = store(name->chn, chn);
        const size_t locLength = store(name->loc, loc);
        std::memcpy(name->chnloc, name->chn, chnLength);
        std::memcpy(name->chnloc + chnLength, name->loc, locLength);
        name->chnloc[chnLength + locLength] = '\0';
    } else if (chn.length == ISI_CHNLOCLEN) {
        store(name->chn, chn);
        store(name->loc, Text{chn.text + ISI_CHNLEN, ISI_LOCLEN});
        store(name->chnloc, chn);
    } else {
        store(name->chn, chn);
        store(name->loc, Text{NO_LOCATION, 2});
        store(name->chnloc, chn);
    }
}

} // namespace

int isi::unpackText(const uint8_t* buf, size_t width, char* dst) {
    const size_t n = wireLength(reinterpret_cast<const char*>(buf), width);
    std::memcpy(dst, buf, n);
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
    // Every packet names its stream: the fields go straight from the wire with their lengths.
    const auto sta = reinterpret_cast<const char*>(buf);
    const auto chn = sta + ISI_STALEN;
    const auto loc = chn + ISI_CHNLEN;
    makeName(Text{sta, wireLength(sta, ISI_STALEN)}, Text{chn, wireLength(chn, ISI_CHNLEN)},
             Text{loc, wireLength(loc, ISI_LOCLEN)}, name);
    return ISI_STREAM_NAME_LEN;
}

void isiMakeStreamName(const char* sta, const char* chn, const char* loc, IsiStreamName* name) {
    if (sta == nullptr || chn == nullptr || name == nullptr)
        return;
    // Lengths past what any field keeps do not matter, except a channel of exactly
    // ISI_CHNLOCLEN characters, which carries its location.
    makeName(Text{sta, strnlen(sta, ISI_STALEN + 1)}, Text{chn, strnlen(chn, ISI_CHNLOCLEN + 1)},
             Text{loc, loc != nullptr ? strnlen(loc, ISI_LOCLEN + 1) : 0}, name);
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
