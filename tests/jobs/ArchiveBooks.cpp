/*
 * Gives the sync tests an archive's database with an index and a ledger on it, and reads four of
 * its tables back as text so that two databases can be compared. The index and the ledger share
 * the one open database, and planning() lends both as plain pointers, so the TestBooks must
 * outlive the planning it returns. comparableBooks() uses none of these objects: it opens the file
 * again by path, read-only.
 */
#include "tests/jobs/ArchiveBooks.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

QString archiveBooksPath(const QString& archive) {
    return archive + QStringLiteral(".sqlite");
}

TestBooks::TestBooks(const QString& path, TsIndex::Params params) {
    QString error;
    EXPECT_TRUE(db.open(path, &error)) << error.toStdString();
    index = std::make_unique<TsIndex>(&db, std::move(params));
    ledger = std::make_unique<MissingLedger>(&db);
}

ArchivePlanning TestBooks::planning() {
    ArchivePlanning p;
    p.index = index.get();
    p.ledger = ledger.get();
    p.nowUs = kTestNowUs;
    p.write = true;
    return p;
}

std::vector<MissingSpan> TestBooks::missing(const MiniSeedCodes& codes,
                                            const ArchiveTimeSpan& range) {
    std::vector<MissingSpan> spans;
    QString error;
    EXPECT_TRUE(ledger->spans(codes, range, &spans, &error)) << error.toStdString();
    return spans;
}

QStringList comparableBooks(const QString& database, const QString& root) {
    static const char* const kVolatile[] = {"filemodtime", "updated",     "scanned",
                                            "updt",        "modified_ns", "asked_us"};
    sqlite3* db = nullptr;
    QStringList rows;
    EXPECT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    for (const char* table : {"tsindex", "tsindex_summary", "parvane_files", "parvane_missing"}) {
        sqlite3_stmt* select = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + table;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr), SQLITE_OK);
        while (sqlite3_step(select) == SQLITE_ROW) {
            QStringList columns{QString::fromLatin1(table)};
            for (int c = 0; c < sqlite3_column_count(select); ++c) {
                const QByteArray name = sqlite3_column_name(select, c);
                if (std::any_of(std::begin(kVolatile), std::end(kVolatile),
                                [&name](const char* v) { return name == v; }))
                    continue;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                // A NULL column comes back as a null pointer, so it is spelled out and stays
                // distinct from an empty text.
                QString value = text == nullptr ? QStringLiteral("NULL") : QString::fromUtf8(text);
                // With the root /tmp/a, a file name /tmp/a/x becomes ROOT/x, so archives in
                // different folders give equal rows.
                columns.append(QString::fromLatin1(name) + '=' + value.replace(root, "ROOT"));
            }
            rows.append(columns.join('|'));
        }
        // Each statement is finalized before the close below, as sqlite3_close refuses a
        // connection that still has statements.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    // The queries name no order, so only sorted rows can be compared.
    rows.sort();
    return rows;
}
