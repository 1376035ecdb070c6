#ifndef PARVANE_ARCHIVE_MISSINGLEDGER_H
#define PARVANE_ARCHIVE_MISSINGLEDGER_H

// The ledger of missing spans of an archive's database (ArchiveDatabase.h): per stream, each
// span the archive does not hold, with why. What is missing is recorded when it is learnt,
// never inferred from the files: the files say what is held, the ledger why the rest is not.
//
// A stream is its four codes; the location is taken as records carry it (two blanks and none
// are the same). A span is recorded over whatever was recorded of the stream before within it:
// older records are cut back or split around it, so every instant of a stream has at most one
// cause. Each function is one transaction; errors as ArchiveDatabase.h says.

#include "archive/ArchiveTimeSpan.h"
#include "output/MiniSeedCodes.h"

#include <QString>

#include <cstdint>
#include <vector>

class ArchiveDatabase;

// Why a span is missing.
enum class MissingKind {
    NotFetched,      // not asked for yet, or asked for and not completed
    ServerHadNone,   // a request for the span that the server completed normally brought nothing
    Refused,         // the server's packets there were refused (MissingCause::reason says why)
    OlderThanServer, // older than the server's oldest data: its loop rolled over first
};

struct MissingCause {
    MissingKind kind = MissingKind::NotFetched;
    int64_t askedUs = 0; // ServerHadNone: when that request was made (microseconds since 1970)
    QString reason;      // Refused: why the packets were refused
};

// A recorded span and its cause. askedUs is 0 and reason empty for the kinds they do not
// belong to.
struct MissingSpan {
    ArchiveTimeSpan span;
    MissingCause cause;
};

// The name of a kind as the database stores it ("NotFetched", "ServerHadNone", ...).
const char* missingKindName(MissingKind kind);

class MissingLedger {
public:
    // A recheck age that never comes: spans the server had none for are never asked again.
    static constexpr int64_t kNeverRecheck = INT64_MAX;

    // db stays open for the ledger's life.
    explicit MissingLedger(ArchiveDatabase* db) : m_db(db) {}

    // Records spans (in any order; a later one over an earlier) as missing for cause, in one
    // transaction. False with *error, and nothing recorded, when a span ends before it begins
    // or the database fails.
    bool record(const MiniSeedCodes& codes, const std::vector<ArchiveTimeSpan>& spans,
                const MissingCause& cause, QString* error);

    // Erases the range from the stream's ledger (its data arrived): records within it are
    // removed, those across its ends cut back, one around it split in two. False with *error.
    bool erase(const MiniSeedCodes& codes, const ArchiveTimeSpan& range, QString* error);

    // The recorded spans of the stream that overlap range, cut to it, in time order. False
    // with *error.
    bool spans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range,
               std::vector<MissingSpan>* out, QString* error);

    // Of those, the ServerHadNone spans whose request was made less than recheckAgeUs before
    // nowUs: the spans a sync need not ask for again. kNeverRecheck (the default of a sync)
    // gives all of them; 0 none (every run asks again). False with *error.
    bool serverHadNoneSpans(const MiniSeedCodes& codes, const ArchiveTimeSpan& range, int64_t nowUs,
                            int64_t recheckAgeUs, std::vector<MissingSpan>* out, QString* error);

private:
    bool cut(const MiniSeedCodes& codes, const ArchiveTimeSpan& range, QString* error);
    bool insert(const MiniSeedCodes& codes, const MissingSpan& span, QString* error);

    ArchiveDatabase* m_db;
};

#endif
