/*
 * Turns ISI packets into fixed-layout records and back, so that packets kept in a file can be read
 * again later. Writing and reading share one table of byte offsets, and encodeHeader and
 * decodeHeader go through it field by field, so the two must change together. The header goes
 * first because its nbytes tells the reader how much data follows; nothing else marks where a
 * record ends, so the records have to be read in order from the first.
 */
#include "jobs/TempRecord.h"

#include "isi/isi.h"
#include "jobs/CReadFileCache.h"

#include <QtEndian>

#include <cstring>

namespace {

// Offsets of the header image.
enum : size_t {
    // Each text field runs up to the next offset: sta has bytes 0 to 7, chn 8 to 11, loc 12 to 14
    // and chnloc 15 to 23. The last field, nbytes, ends at 108, inside the 112 bytes.
    kSta = 0,
    kChn = 8,
    kLoc = 12,
    kChnLoc = 15,
    kFactor = 24,
    kMultiplier = 26,
    kTofsValue = 40,
    kTofsStatus = 48,
    kTolsValue = 56,
    kTolsStatus = 64,
    kAuxBytes = 72,
    kAuxReal = 80,
    kAuxWord = 88,
    kNsamp = 96,
    kComp = 100,
    kType = 101,
    kOrder = 102,
    kSize = 103,
    kNbytes = 104,
};

// A terminated text of a field of size bytes: the text, then zero bytes.
void putText(uint8_t* image, const char* text, size_t size) {
    // Copies at most size - 1 characters and no terminator, relying on encodeHeader having zeroed
    // the image: a 4-byte field keeps 3 characters and the zero already there.
    std::memcpy(image, text, strnlen(text, size - 1));
}

// Sets the last byte to zero itself, so a damaged image cannot give an unterminated text.
void getText(const uint8_t* image, char* text, size_t size) {
    std::memcpy(text, image, size);
    text[size - 1] = '\0';
}

template <typename T> void put(uint8_t* image, size_t offset, T value) {
    qToLittleEndian<T>(value, image + offset);
}

template <typename T> T get(const uint8_t* image, size_t offset) {
    return qFromLittleEndian<T>(image + offset);
}

// Goes through the bit pattern as an integer, which can be put in little-endian order on any host:
// 1.0 is 0x3FF0000000000000 and is stored as six zero bytes, then F0 and 3F.
void putReal(uint8_t* image, size_t offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put<uint64_t>(image, offset, bits);
}

double getReal(const uint8_t* image, size_t offset) {
    const auto bits = get<uint64_t>(image, offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void encodeHeader(const IsiGenericTsHeader& hdr, uint8_t* image) {
    std::memset(image, 0, TEMP_RECORD_HEADER_LEN);
    putText(image + kSta, hdr.name.sta, sizeof hdr.name.sta);
    putText(image + kChn, hdr.name.chn, sizeof hdr.name.chn);
    putText(image + kLoc, hdr.name.loc, sizeof hdr.name.loc);
    putText(image + kChnLoc, hdr.name.chnloc, sizeof hdr.name.chnloc);
    put<int16_t>(image, kFactor, hdr.srate.factor);
    put<int16_t>(image, kMultiplier, hdr.srate.multiplier);
    putReal(image, kTofsValue, hdr.tofs.value);
    put<uint16_t>(image, kTofsStatus, hdr.tofs.status);
    putReal(image, kTolsValue, hdr.tols.value);
    put<uint16_t>(image, kTolsStatus, hdr.tols.status);
    std::memcpy(image + kAuxBytes, hdr.aux.bytes, sizeof hdr.aux.bytes);
    putReal(image, kAuxReal, hdr.aux.real);
    put<uint32_t>(image, kAuxWord, hdr.aux.word);
    put<uint32_t>(image, kNsamp, hdr.nsamp);
    image[kComp] = hdr.desc.comp;
    image[kType] = hdr.desc.type;
    image[kOrder] = hdr.desc.order;
    image[kSize] = hdr.desc.size;
    put<uint32_t>(image, kNbytes, hdr.nbytes);
}

void decodeHeader(const uint8_t* image, IsiGenericTsHeader* hdr) {
    getText(image + kSta, hdr->name.sta, sizeof hdr->name.sta);
    getText(image + kChn, hdr->name.chn, sizeof hdr->name.chn);
    getText(image + kLoc, hdr->name.loc, sizeof hdr->name.loc);
    getText(image + kChnLoc, hdr->name.chnloc, sizeof hdr->name.chnloc);
    hdr->srate.factor = get<int16_t>(image, kFactor);
    hdr->srate.multiplier = get<int16_t>(image, kMultiplier);
    hdr->tofs.value = getReal(image, kTofsValue);
    hdr->tofs.status = get<uint16_t>(image, kTofsStatus);
    hdr->tols.value = getReal(image, kTolsValue);
    hdr->tols.status = get<uint16_t>(image, kTolsStatus);
    std::memcpy(hdr->aux.bytes, image + kAuxBytes, sizeof hdr->aux.bytes);
    hdr->aux.real = getReal(image, kAuxReal);
    hdr->aux.word = get<uint32_t>(image, kAuxWord);
    hdr->nsamp = get<uint32_t>(image, kNsamp);
    hdr->desc.comp = image[kComp];
    hdr->desc.type = image[kType];
    hdr->desc.order = image[kOrder];
    hdr->desc.size = image[kSize];
    hdr->nbytes = get<uint32_t>(image, kNbytes);
}

// Reads n bytes; 0 when they were all read, otherwise the end-of-file or failure result.
int readExactly(CReadFileCache* reader, void* dst, size_t n) {
    size_t got = 0;
    reader->read(dst, n, &got);
    if (got == n)
        return 0;
    // A short read counts as the end unless the reader reports a failure, so 60 of 112 header
    // bytes give TEMP_RECORD_END.
    return reader->failed() ? TEMP_RECORD_FAILED : TEMP_RECORD_END;
}

} // namespace

int writeTempRecord(FILE* fp, const IsiGenericTs* packet) {
    if (!fp || !packet)
        return -1;
    const uint32_t nbytes = packet->hdr.nbytes;
    // Checked before the first write, so a refused packet adds nothing to the file. nalloc is
    // compared only for a packet that is not borrowed.
    if (nbytes > TEMP_RECORD_MAX_DATA ||
        (nbytes > 0 && (!packet->data || (!packet->borrowed && packet->nalloc < nbytes))))
        return -1;
    uint8_t image[TEMP_RECORD_HEADER_LEN];
    encodeHeader(packet->hdr, image);
    if (std::fwrite(image, 1, sizeof image, fp) != sizeof image)
        return -1;
    // A failure here leaves the header, and perhaps part of the data, behind in the stream.
    if (nbytes > 0 && std::fwrite(packet->data, 1, nbytes, fp) != nbytes)
        return -1;
    return TEMP_RECORD_HEADER_LEN + int(nbytes);
}

int readTempRecord(CReadFileCache* reader, IsiGenericTs* record) {
    if (!reader || !record)
        return TEMP_RECORD_FAILED;
    uint8_t image[TEMP_RECORD_HEADER_LEN];
    if (const int res = readExactly(reader, image, sizeof image))
        return res;
    decodeHeader(image, &record->hdr);
    const uint32_t nbytes = record->hdr.nbytes;
    // Checked before the reserve, so a damaged length does not lead to a huge allocation.
    if (nbytes > TEMP_RECORD_MAX_DATA)
        return TEMP_RECORD_FAILED;
    if (!isiReserveGenericTs(record, nbytes))
        return TEMP_RECORD_NOMEM;
    if (nbytes > 0) {
        if (const int res = readExactly(reader, record->data, nbytes))
            return res;
    }
    return TEMP_RECORD_HEADER_LEN + int(nbytes);
}
