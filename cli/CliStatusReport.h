// The report of parvane-cli archive status in its three forms: text for people (aligned
// columns, captions in the reader's language), CSV and JSON for scripts (fixed field names,
// numbers and UTC times independent of the locale).
#pragma once

#include "archive/StreamAvailability.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

struct StatusReport {
    QString root;
    QString database;
    AvailabilityRange range;
    std::vector<StreamAvailability> streams;
};

// The lines of each form (without line breaks).
QList<QByteArray> statusReportText(const StatusReport& report);
QList<QByteArray> statusReportCsv(const StatusReport& report);
QList<QByteArray> statusReportJson(const StatusReport& report);
