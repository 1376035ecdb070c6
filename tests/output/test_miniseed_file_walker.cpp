// The walk over a miniSEED file's pieces (what archive check reads) on files damaged in every
// way a header can lie: every byte of the file is in exactly one piece, in order, the walk
// ends, and what can be named is named.
#include "MiniSeedTestSupport.h"
#include "output/MiniSeedFileWalker.h"
#include "output/MiniSeedStream.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using Kind = MiniSeedFilePiece::Kind;
using Verdict = MiniSeedRecordCheck::Verdict;

// The first three 512-byte Steim-2 records of a stream.
QByteArray threeRecords() {
    // A 512-byte Steim-2 record has 7 frames of 16 words from byte 64 on; less 7 control words and
    // 2 for the first and last sample, 103 words hold differences. The usual step of 37 needs 8
    // bits, four to a word, so a record takes at most 412 samples and 1500 fill more than three.
    std::vector<int32_t> samples;
    for (int i = 0; i < 1500; ++i)
        samples.push_back((i * 37) % 1000 - 500);
    MemorySink sink;
    MiniSeedStream stream({"XX", "WALK", "", "BHZ"}, {512, MiniSeedEncoding::Steim2}, &sink);
    EXPECT_TRUE(stream.addIntegers(1609459200.0, 0.05, samples.data(), int64_t(samples.size())));
    EXPECT_TRUE(stream.flush());
    EXPECT_GE(sink.bytes.size(), 3 * 512);
    return sink.bytes.left(3 * 512);
}

uint16_t word16(const QByteArray& b, int at) {
    // The bytes go through uint8_t because char may be signed: 0x80 and above would otherwise
    // extend its sign over the high byte.
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

void setWord16(QByteArray* b, int at, uint16_t value) {
    (*b)[at] = char(value >> 8);
    (*b)[at + 1] = char(value & 0xff);
}

// The offset of the first record's blockette 1000.
int blockette1000(const QByteArray& b) {
    // Bytes 46-47 give the first blockette's offset, and bytes 2-3 of each blockette the next
    // one's, 0 ending the chain. Call this before damaging the chain: a loop without blockette
    // 1000 would never end here.
    for (int at = word16(b, 46); at > 0 && at + 8 <= 512; at = word16(b, at + 2)) {
        if (word16(b, at) == 1000)
            return at;
    }
    ADD_FAILURE() << "no blockette 1000";
    return 48;
}

struct Expected {
    Kind kind;
    int64_t bytes;
    Verdict verdict = Verdict::Ok;
};

// The bytes come from a function, so the records are built, and their expectations checked, while
// the test runs and not during static initialization.
struct WalkCase {
    const char* name;
    std::function<QByteArray()> bytes;
    std::vector<Expected> pieces; // empty: only the tiling is checked
};

const WalkCase kCases[] = {
    {"whole records",
     [] { return threeRecords(); },
     {{Kind::Record, 512}, {Kind::Record, 512}, {Kind::Record, 512}}},
    {"a header that claims the largest record length",
     [] {
         QByteArray b = threeRecords();
         // The length is stored as a power of two: 2^20 is 1048576 bytes, far beyond the 1536 of
         // the file. The piece must still end at 512, where the next record begins.
         b[blockette1000(b) + 6] = 20;
         return b;
     },
     {{Kind::CutShort, 512}, {Kind::Record, 512}, {Kind::Record, 512}}},
    {"a fixed header alone", [] { return threeRecords().left(48); }, {{Kind::NotData, 48}}},
    {"a blockette chain that loops",
     [] {
         QByteArray b = threeRecords();
         const int at = blockette1000(b);
         // The blockette names itself as the next one, so a reader that just follows the offsets
         // never gets out.
         setWord16(&b, at + 2, uint16_t(at));
         return b;
     },
     {}},
    {"a data offset past the record's end",
     [] {
         QByteArray b = threeRecords();
         setWord16(&b, 44, 600);
         return b;
     },
     {}},
    {"a sample count beyond what the frames hold",
     [] {
         QByteArray b = threeRecords();
         // The record's length stays believable, so it is still one Record piece of 512 bytes;
         // only its verdict changes.
         setWord16(&b, 30, 60000);
         return b;
     },
     {{Kind::Record, 512, Verdict::NotDecodable}, {Kind::Record, 512}, {Kind::Record, 512}}},
    {"a record cut short by the next",
     [] {
         const QByteArray b = threeRecords();
         // The second record now begins at 300, off the 512-byte grid, so it is found only by
         // looking for its header.
         return b.left(300) + b.mid(512);
     },
     {{Kind::CutShort, 300}, {Kind::Record, 512}, {Kind::Record, 512}}},
    {"noise",
     [] {
         QByteArray b;
         uint32_t x = 12345;
         for (int i = 0; i < 20000; ++i) {
             // A fixed seed gives the same noise on every run; the top byte is taken because the
             // low bits of such a generator repeat after short periods.
             x = x * 1103515245u + 12345u;
             b.append(char(x >> 24));
         }
         return b;
     },
     {}},
    {"records of spaces and digits", [] { return QByteArray("000001D ").repeated(700); }, {}},
};

TEST(MiniSeedFileWalker, EveryByteIsInOnePieceWhateverTheHeadersSay) {
    QTemporaryDir dir;
    for (const WalkCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.bytes();
        const QString path = dir.filePath("walk");
        ASSERT_TRUE(writeBytes(path, bytes));
        MiniSeedFileWalker walker;
        QString error;
        ASSERT_TRUE(walker.open(path, &error)) << error.toStdString();
        std::vector<MiniSeedFilePiece> pieces;
        MiniSeedFilePiece piece;
        while (walker.next(&piece)) {
            // Pieces of at least one byte cannot outnumber the file's bytes, so this stops a walk
            // that makes no progress.
            ASSERT_LE(pieces.size(), size_t(bytes.size()));
            pieces.push_back(piece);
        }
        EXPECT_TRUE(walker.error().isEmpty()) << walker.error().toStdString();
        // Each piece must start where the one before ended: 300, 812 and 1324 are the ends for the
        // record cut short by the next.
        int64_t at = 0;
        for (const MiniSeedFilePiece& p : pieces) {
            EXPECT_EQ(p.offset, at);
            EXPECT_GT(p.bytes, 0);
            at += p.bytes;
        }
        EXPECT_EQ(at, bytes.size());
        if (c.pieces.empty())
            continue;
        // Fatal on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i].kind, c.pieces[i].kind);
            EXPECT_EQ(pieces[i].bytes, c.pieces[i].bytes);
            if (pieces[i].kind == Kind::Record) {
                EXPECT_EQ(pieces[i].record.verdict, c.pieces[i].verdict);
            }
        }
    }
}

TEST(MiniSeedFileWalker, RefusesWhatIsNoRegularFile) {
    MiniSeedFileWalker walker;
    QString error;
    // This device can be opened and read without end, so a walk over it would not finish.
    EXPECT_FALSE(walker.open(QStringLiteral("/dev/zero"), &error));
    EXPECT_FALSE(error.isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(walker.open(dir.path(), &error));
}

} // namespace
