#include "jobs/JobTexts.h"

#include <QStringList>

namespace {

JobTexts english() {
    JobTexts t;
    t.done = QStringLiteral("Done");
    t.doneWithWarnings = QStringLiteral("Done with warnings (packets skipped for a bad time: %1)");
    t.tempCreate = QStringLiteral("Temporary file creation error");
    t.allocRequest = QStringLiteral("Alloc Simple Data Request error");
    t.initiateRequest = QStringLiteral("Initiate Data Request error");
    t.refused = QStringLiteral("The server refused the request: alert %1 (%2)");
    t.question = QStringList{QStringLiteral("NRTS server i/o error"), QStringLiteral("Press:"),
                             QStringLiteral("'Ignore' to convert received packets"),
                             QStringLiteral("'Retry' to request the rest of data"),
                             QStringLiteral("'Abort' to abort data transmission and drop "
                                            "received data")}
                     .join(QLatin1Char('\n'));
    t.tempWrite = QStringLiteral("Temporary file write error");
    t.tempRead = QStringLiteral("Temporary file read error: %1");
    t.wfdiscWrite = QStringLiteral("Wfdisc write error");
    t.dataWrite = QStringLiteral("Data file write error");
    t.badTime = QStringLiteral("A packet of %1 was skipped: its time %2 is no valid data time");
    t.noData = QStringLiteral("No data available");
    t.tableIsFolder = QStringLiteral("%1 is a folder, not a wfdisc table");
    t.lockWait = QStringLiteral("Waiting: another retrieval is writing into %1");
    t.lockStopped = QStringLiteral("Stopped while waiting for %1: nothing was written");
    t.folderError = QStringLiteral("Cannot write into the output folder");
    t.oldKept = QStringLiteral("The old table %1 was kept as it was");
    t.leftover = QStringLiteral("Removed %1, left by process %2, which no longer runs");
    return t;
}

JobTexts russian() {
    JobTexts t;
    t.done = QString::fromUtf8("Готово");
    t.doneWithWarnings = QString::fromUtf8(
        "Готово с предупреждениями (пакетов пропущено из-за неверного времени: %1)");
    t.tempCreate = QString::fromUtf8("Не удалось создать временный файл");
    t.allocRequest = QString::fromUtf8("Ошибка при выполнении isiAllocSimpleDataRequest");
    t.initiateRequest = QString::fromUtf8("Ошибка при выполнении isiInitiateDataRequest");
    t.refused = QString::fromUtf8("Сервер отклонил запрос: сигнал %1 (%2)");
    t.question =
        QStringList{
            QString::fromUtf8("Ошибка при обмене данных с NRTS-сервером"),
            QString::fromUtf8("Нажмите:"),
            QString::fromUtf8("\"Игнорировать\", чтобысконвертировать уже полученные пакеты "
                              "данных"),
            QString::fromUtf8("\"Повторить\", чтобы запросить остаток данных"),
            QString::fromUtf8("\"Прервать\", чтобы прервать передачу и отказаться от "
                              "полученных данных")}
            .join(QLatin1Char('\n'));
    t.tempWrite = QString::fromUtf8("Ошибка при записи во временный файл");
    t.tempRead = QString::fromUtf8("Ошибка при чтении временного файла: %1");
    t.wfdiscWrite = QString::fromUtf8("Ошибка при записи wfdisc");
    t.dataWrite = QString::fromUtf8("Ошибка при записи файла данных");
    t.badTime =
        QString::fromUtf8("Пакет %1 пропущен: его время %2 не является допустимым временем данных");
    t.noData = QString::fromUtf8("Нет данных за период");
    t.tableIsFolder = QString::fromUtf8("%1 — это папка, а не таблица wfdisc");
    t.lockWait = QString::fromUtf8("Ожидание: в папку %1 пишет другая загрузка");
    t.lockStopped = QString::fromUtf8("Остановлено во время ожидания папки %1: ничего не записано");
    t.folderError = QString::fromUtf8("Нельзя записывать в папку вывода");
    t.oldKept = QString::fromUtf8("Прежняя таблица %1 оставлена без изменений");
    t.leftover = QString::fromUtf8("Удалён файл %1, оставленный процессом %2, который больше не "
                                   "работает");
    return t;
}

} // namespace

JobTexts JobTexts::forLanguage(int lang) {
    return lang == 0 ? english() : russian();
}
