#include "archive/SdsStreamCheck.h"

#include "output/MiniSeedFileWalker.h"
#include "output/SdsArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr int64_t kDayUs = 86400LL * 1000000LL;

// A record of the stream kept to compare later ones with.
struct KeptRecord {
    int64_t startUs = 0;
    int64_t endUs = 0;
    int64_t intervalUs = 0;
    int64_t samples = 0;
    uint64_t digest = 0;
    size_t file = 0; // of the stream's files
    int64_t offset = 0;
};

// An earlier record that a record overlaps.
struct Overlap {
    KeptRecord earlier;
    bool repeated = false; // the same times and samples
    int64_t samples = 0;   // of the record at the earlier one's times
};

// The stream's records that later ones may overlap, by start.
class RecordWindow {
public:
    // The records kept that record overlaps; then keeps it, unless they cover all its times (a
    // record at times already held, a copy above all, is compared only with the first there:
    // many records at the same times cost no more than one).
    std::vector<Overlap> add(const KeptRecord& record) {
        std::vector<Overlap> overlaps;
        auto it = m_records.lower_bound(record.startUs - m_longestUs - m_widestIntervalUs);
        const auto end = m_records.upper_bound(record.endUs + record.intervalUs);
        for (; it != end; ++it) {
            const KeptRecord& kept = it->second;
            const int64_t tolerance = std::min(kept.intervalUs, record.intervalUs) / 2;
            if (record.startUs >= kept.endUs + tolerance ||
                kept.startUs >= record.endUs + tolerance)
                continue;
            Overlap o;
            o.earlier = kept;
            o.repeated = std::llabs(record.startUs - kept.startUs) <= tolerance &&
                         record.samples == kept.samples && record.digest == kept.digest;
            o.samples = (std::min(record.endUs, kept.endUs) -
                         std::max(record.startUs, kept.startUs) + tolerance) /
                            record.intervalUs +
                        1;
            overlaps.push_back(o);
        }
        if (covered(record, overlaps))
            return overlaps;
        m_records.emplace(record.startUs, record);
        m_longestUs = std::max(m_longestUs, record.endUs - record.startUs);
        m_widestIntervalUs = std::max(m_widestIntervalUs, record.intervalUs);
        return overlaps;
    }

    // Forgets the records that end more than an interval before dayStartUs.
    void forgetBefore(int64_t dayStartUs) {
        for (auto it = m_records.begin(); it != m_records.end();) {
            if (it->second.endUs + it->second.intervalUs < dayStartUs)
                it = m_records.erase(it);
            else
                ++it;
        }
    }

private:
    // True when the earlier records (in order of their start) hold every time of record.
    static bool covered(const KeptRecord& record, const std::vector<Overlap>& overlaps) {
        int64_t next = record.startUs; // the first time not yet held
        for (const Overlap& o : overlaps) {
            if (o.earlier.startUs > next + record.intervalUs / 2)
                return false;
            next = std::max(next, o.earlier.endUs + record.intervalUs);
        }
        return next > record.endUs + record.intervalUs / 2;
    }

    std::multimap<int64_t, KeptRecord> m_records;
    int64_t m_longestUs = 0;
    int64_t m_widestIntervalUs = 0;
};

struct FileCheck {
    const std::vector<SdsDayFile>& files;
    size_t index;
    const std::function<void(const SdsProblem&)>& report;
    SdsCheckCounts* counts;
    RecordWindow* window;

    void problem(SdsProblem p) const {
        p.path = files[index].path;
        p.fileDay = files[index].day;
        ++counts->problems;
        report(p);
    }

    void record(const MiniSeedFilePiece& piece) const {
        ++counts->records;
        SdsProblem p;
        p.offset = piece.offset;
        p.record = piece.record;
        const MiniSeedRecordInfo& info = piece.record.info;
        if (piece.record.verdict != MiniSeedRecordCheck::Verdict::Ok) {
            p.kind = SdsProblem::Kind::Damaged;
            problem(p);
            return;
        }
        counts->samples += info.samples;
        const SdsDayFile& file = files[index];
        if (!info.codes.sameStream(file.codes)) {
            p.kind = SdsProblem::Kind::OtherStream;
            problem(p);
            return;
        }
        if (sdsDay(info.startUs) != file.day) {
            p.kind = SdsProblem::Kind::OtherDay;
            problem(p);
        }
        if (info.samples <= 0 || info.rate <= 0)
            return; // no sample times to compare
        KeptRecord kept;
        kept.startUs = info.startUs;
        kept.endUs = info.endUs;
        kept.intervalUs = std::max<int64_t>(1, std::llround(1e6 / info.rate));
        kept.samples = info.samples;
        kept.digest = piece.record.samplesDigest;
        kept.file = index;
        kept.offset = piece.offset;
        for (const Overlap& o : window->add(kept)) {
            p.kind = o.repeated ? SdsProblem::Kind::Duplicate : SdsProblem::Kind::Overlap;
            p.otherPath = files[o.earlier.file].path;
            p.otherOffset = o.earlier.offset;
            p.samples = o.samples;
            problem(p);
        }
    }

    void piece(const MiniSeedFilePiece& piece) const {
        SdsProblem p;
        p.offset = piece.offset;
        p.bytes = piece.bytes;
        switch (piece.kind) {
        case MiniSeedFilePiece::Kind::Record:
            record(piece);
            return;
        case MiniSeedFilePiece::Kind::NotData:
            p.kind = SdsProblem::Kind::NotData;
            break;
        case MiniSeedFilePiece::Kind::CutShort:
            p.kind = SdsProblem::Kind::CutShort;
            p.recordLength = piece.recordLength;
            break;
        }
        problem(p);
    }

    void run() const {
        ++counts->files;
        MiniSeedFileWalker walker;
        SdsProblem p;
        p.kind = SdsProblem::Kind::Unreadable;
        if (!walker.open(files[index].path, &p.detail)) {
            problem(p);
            return;
        }
        if (walker.fileBytes() == 0) {
            p.kind = SdsProblem::Kind::Empty;
            problem(p);
            return;
        }
        MiniSeedFilePiece read;
        while (walker.next(&read))
            piece(read);
        if (!walker.error().isEmpty()) {
            p.detail = walker.error();
            problem(p);
        }
    }
};

} // namespace

void checkSdsStream(const std::vector<SdsDayFile>& files,
                    const std::function<void(const SdsProblem&)>& report, SdsCheckCounts* counts,
                    const std::atomic<int>* stop) {
    RecordWindow window;
    for (size_t i = 0; i < files.size(); ++i) {
        if (stop != nullptr && stop->load() != 0)
            return;
        FileCheck{files, i, report, counts, &window}.run();
        if (i + 1 < files.size())
            window.forgetBefore(files[i + 1].day * kDayUs);
    }
}
