#ifndef PARVANE_JOBS_ISISAMPLES_H
#define PARVANE_JOBS_ISISAMPLES_H

#include <cstdint>
#include <vector>

struct IsiGenericTs;

// Reads the samples of an uncompressed ISI packet of 8-, 16- or 32-bit integers (in host order,
// or big-endian when desc.order is not 0) into 32-bit values with their sign. False, leaving
// out empty, for compressed data, 64-bit or real samples, raw packets, a desc.size that is not
// the type's width, or data shorter than nsamp samples (or a buffer of its own shorter than
// nbytes).
bool isiSamplesAsInt32(const IsiGenericTs& packet, std::vector<int32_t>* out);

// Bytes per sample (1, 2 or 4) of a packet isiSamplesAsInt32 can read, or 0 when it cannot.
int isiIntegerSampleSize(const IsiGenericTs& packet);

#endif
