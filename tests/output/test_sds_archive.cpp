#include "MiniSeedTestSupport.h"
#include "output/SdsArchive.h"
#include "output/SdsStreamWriter.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <vector>

namespace {

const int64_t kJan1Us = 1609459200LL * 1000000LL; // 2021-01-01 00:00:00 UTC
const double kYear2021 = 1609459200.0;

MiniSeedCodes par1() {
    return {"XX", "PAR1", "00", "BHZ"};
}

// Writes samples k = first .. first + count - 1 (value k % 1000) at 10 sps from kYear2021 into
// the archive; true when all was stored.
bool storeSamples(const QString& root, int64_t first, int64_t count) {
    SdsStreamWriter sink(root, par1(), {});
    MiniSeedStream stream(par1(), {512, MiniSeedEncoding::Steim2}, &sink);
    std::vector<int32_t> v;
    for (int64_t k = first; k < first + count; ++k)
        v.push_back(int32_t(k % 1000));
    return stream.addIntegers(kYear2021 + double(first) * 0.1, 0.1, v.data(), count) &&
           stream.flush();
}

TEST(SdsArchive, NamesDayFilesAsSdsDoes) {
    const struct {
        MiniSeedCodes codes;
        int64_t us;
        const char* path;
    } cases[] = {
        {par1(), kJan1Us, "R/2021/XX/PAR1/BHZ.D/XX.PAR1.00.BHZ.D.2021.001"},
        {{"IU", "ANMO", "  ", "LHZ"}, kJan1Us - 1, "R/2020/IU/ANMO/LHZ.D/IU.ANMO..LHZ.D.2020.366"},
        {{"XX", "PAR3", "", "SHZ"},
         kJan1Us + 40LL * 86400000000LL + 5,
         "R/2021/XX/PAR3/SHZ.D/XX.PAR3..SHZ.D.2021.041"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdsDayFilePath("R", c.codes, sdsDay(c.us)), QString::fromLatin1(c.path));
}

// A disk that fills while a record is appended leaves the day file with its whole records
// only, never a partial one under its name.
TEST(SdsArchive, AFullDiskLeavesOnlyWholeRecords) {
    QTemporaryDir dir;
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 3 * 512 + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool stored = storeSamples(dir.path(), 0, 5000);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(stored);
    EXPECT_EQ(QFileInfo(sdsDayFilePath(dir.path(), par1(), sdsDay(kJan1Us))).size(), 3 * 512);
}

} // namespace
