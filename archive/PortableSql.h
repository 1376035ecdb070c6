#ifndef PARVANE_ARCHIVE_PORTABLESQL_H
#define PARVANE_ARCHIVE_PORTABLESQL_H

// The statements of an archive's database are written once for both kinds of database: in
// SQLite's SQL that PostgreSQL understands too, with parameters ?1, ?2, ... and, where the
// columns of the time-series index have other types in PostgreSQL (ArchiveSchema.h), a
// conversion in braces around an expression E:
//   {time:E} {timeindex:E} {timespans:E} {timerates:E}
//       E, a text in the form SQLite's column holds (TsIndexText.h, TsIndexSection.h), as a
//       value of the column starttime (and the other times), timeindex, timespans, timerates;
//   {time_text:E} {timeindex_text:E} {timespans_text:E} {timerates_text:E}
//       E, a value of such a column, as that text (NULL stays NULL).
// In SQLite the columns hold the texts and the braces go; PostgreSQL's conversions are
// written out. Private to archive/.

#include <QByteArray>

#include <functional>

// The text of a conversion (the part before the colon) of the expression expr.
using SqlConversion = std::function<QByteArray(const QByteArray& form, const QByteArray& expr)>;

// The names of the conversions.
bool isPortableSqlForm(const QByteArray& form);

// Writes sql out: each ?N through parameter(N), each conversion through convert (with its
// expression already written out). Quoted texts ('...', "...") are left as they are. False with
// *error naming what is wrong: a conversion of no known name, a brace without its end, a
// parameter numbered 0 or past 999. *parameters is the highest number used.
bool expandPortableSql(const char* sql, const std::function<QByteArray(int)>& parameter,
                       const SqlConversion& convert, QByteArray* out, int* parameters,
                       QByteArray* error);

#endif
