/*
 * Runs one retrieval in a dialog and shows its outcome. The constructor builds the widgets, sets
 * their texts and starts the job on its own thread; queued signals bring messages, link states and
 * the end of the job back to the dialog. Stopping goes the other way, through the flag
 * stopRequested, whose address the job and its question hold. When the job has finished,
 * thfinished takes over its writers, fills the table by output format and sets m_finished, on
 * which closing depends. The viewer is then started on the files named by the finished job.
 */
#include "ui/ParvaneResults.h"

#include "catalogue/CNRTSINFO.h"
#include "catalogue/PrintableCode.h"
#include "config/InterfaceLanguage.h"
#include "config/SettingsSchema.h"
#include "jobs/MiniSeedFileOutput.h"
#include "jobs/RetrievalJobFactory.h"
#include "output/CWfdisc.h"
#include "output/DataGaps.h"
#include "output/WfdiscReader.h"
#include "settings/QNSettings.h"
#include "ui/ExchangeTexts.h"
#include "ui/ResultsTransferQuestion.h"
#include "ui/TableFitting.h"
#include "ui/TimeFormat.h"
#include "ui/UserPrompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Positions in the header list of languageChange and in the cells that setRow receives; a column
// moved in one place has to move in the others too.
const int kTbegColumn = 4;
const int kTendColumn = 5;
const int kGapsColumn = 7;
// Gaps listed by name in the tool tip of a channel's gap cell; the rest are counted.
const size_t kListedGaps = 20;
const QSize kInitialSize(556, 354);

// A time of zero or below means that nothing was recorded, so it gives "No data" and not a date at
// the epoch.
QString timeCell(double t) {
    return t > 0 ? formatSampleTime(t, timeFormat)
                 : QCoreApplication::translate("ParvaneResults", "No data");
}

// "N.NNN s" of the time the gaps leave without samples; "0" for none.
QString gapsCell(const std::vector<DataGap>& gaps) {
    if (gaps.empty())
        return QStringLiteral("0");
    // The lengths are added up, not the number of gaps: gaps of 1.5 s and 0.25 s give "1.750 s".
    double seconds = 0;
    for (const DataGap& gap : gaps)
        seconds += gap.seconds;
    return QCoreApplication::translate("ParvaneResults", "%1 s")
        .arg(QString::number(seconds, 'f', 3));
}

// One line per gap: its last sample before, its first sample after and how long it is.
QString gapsToolTip(const std::vector<DataGap>& gaps) {
    QStringList lines;
    for (size_t i = 0; i < gaps.size() && i < kListedGaps; ++i)
        lines << QCoreApplication::translate("ParvaneResults", "%1 to %2 (%3 s)")
                     .arg(formatSampleTime(gaps[i].from, timeFormat),
                          formatSampleTime(gaps[i].to, timeFormat),
                          QString::number(gaps[i].seconds, 'f', 3));
    // With 23 gaps the first 20 get a line of their own and this adds "... and 3 more"; with
    // exactly 20 nothing is added.
    if (gaps.size() > kListedGaps)
        lines << QCoreApplication::translate("ParvaneResults", "... and %1 more")
                     .arg(gaps.size() - kListedGaps);
    return lines.join(QLatin1Char('\n'));
}

// The channel code and the location code apart, from a code of both ("HHZ00", "BHZ  ").
QStringList channelCells(const QByteArray& chanLoc) {
    // The cut is fixed after three characters: "HHZ00" gives "HHZ" and "00", while "BHZ  " gives
    // "BHZ" and an empty location once the padding is trimmed.
    return {printableText(QString::fromLatin1(chanLoc.left(3))),
            printableText(QString::fromLatin1(chanLoc.mid(3)).trimmed())};
}

QPushButton* button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Takes the first of four choices that applies. A configured viewer is returned without checking
// that it exists, so a wrong setting shows up when the program is started and not here.
QString ParvaneResults::viewerProgram(const QString& programFolder) {
    QNSettings store(QString::fromLatin1(SETTINGS_FILE), true);
    store.beginGroup(SettingsSchema::Config::Section);
    const QString configured = store.value(SettingsSchema::Config::Viewer, QString()).toString();
    store.endGroup();
    // A value of blanks counts as not set.
    if (!configured.trimmed().isEmpty())
        return configured.trimmed();
    const QString folder =
        programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QString beside = QDir(folder).filePath("vantler");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("vantler"));
    // The bare name is the last resort, so the caller still has something to try and to name in
    // its failure message.
    return onPath.isEmpty() ? QStringLiteral("vantler") : onPath;
}

// The order of the calls matters: languageChange writes into widgets that buildWidgets makes, and
// typicalRow reads the request of the job that startJob creates. The output format is read once
// into m_miniSeed, so a later change of the global setting does not switch the table or the viewer
// arguments of this dialog.
ParvaneResults::ParvaneResults(const ServerRecord& server, const CNRTSINFO& catalogue,
                               const WindowSeams& seams, QWidget* parent, const char* name,
                               bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), m_server(server), m_miniSeed(outputFormat == 1), m_seams(seams) {
    setObjectName(name ? name : "ParvaneResults");
    setModal(modal);
    buildWidgets();
    languageChange();
    startJob(catalogue);
    fitTableColumns(IDC_CHAN); // to the headers, then to the cells to come
    fitTableColumnsFor(IDC_CHAN, typicalRow());
    // The initial width is a lower limit: columns needing 700 pixels widen the dialog to 700,
    // columns needing 400 leave it at 556.
    resize(QSize(std::max(kInitialSize.width(), widthForColumns()), kInitialSize.height())
               .expandedTo(minimumSizeHint()));
}

ParvaneResults::~ParvaneResults() {
    // Closing waits for the job, but the event loops may have been ended (a quit) while it
    // runs: it is stopped first, and a question it waits in gives up, so the wait ends.
    stopRequested.store(1);
    if (m_job)
        m_job->wait();
    // Members are destroyed in reverse order of declaration, which would remove m_writers before
    // the job. Resetting here makes the job go first, while the writers and the question it points
    // to still exist.
    m_job.reset();
}

void ParvaneResults::buildWidgets() {
    Layout1 = new QVBoxLayout(this);
    Layout1->setObjectName("Layout1");
    Layout1->setContentsMargins(10, 10, 10, 10);
    Layout1->setSpacing(6);

    // Eight columns, matching the labels in languageChange and the seven texts plus the gaps cell
    // in setRow.
    IDC_CHAN = new QTableWidget(0, 8, this);
    IDC_CHAN->setObjectName("IDC_CHAN");
    IDC_CHAN->setShowGrid(false);
    IDC_CHAN->setAlternatingRowColors(true);
    IDC_CHAN->verticalHeader()->hide();
    IDC_CHAN->verticalHeader()->setDefaultSectionSize(IDC_CHAN->fontMetrics().height() + 4);
    IDC_CHAN->setEditTriggers(QAbstractItemView::NoEditTriggers);
    progressBar1 = new QProgressBar(this);
    progressBar1->setObjectName("progressBar1");
    // The same range that theventhnd accepts for a percentage.
    progressBar1->setRange(0, 100);
    progressBar1->setValue(0);
    outputLog = new QLabel(this);
    outputLog->setObjectName("outputLog");
    outputLog->setTextFormat(Qt::PlainText); // codes from the server are shown as they are
    // Kept before a message can change it, so that theventhnd can return from the error colour to
    // the one of the current style.
    m_normalColour = outputLog->palette().color(QPalette::WindowText);
    m_linkState = new QLabel(this);
    m_linkState->setObjectName("linkState");
    m_linkState->setTextFormat(Qt::PlainText);
    m_linkState->hide();
    auto* pathLayout = new QHBoxLayout;
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName("wfdiscPathLabel");
    m_path = new QLineEdit(this);
    m_path->setObjectName("wfdiscPath");
    m_path->setReadOnly(true); // selectable and copied whole, however long
    m_path->setFrame(false);
    m_path->setFocusPolicy(Qt::ClickFocus);
    // The base colour is set to the window's, so the read-only field looks like a label yet its
    // text can still be selected.
    QPalette pathPalette = m_path->palette();
    pathPalette.setColor(QPalette::Base, pathPalette.color(QPalette::Window));
    m_path->setPalette(pathPalette);
    m_pathLabel->setBuddy(m_path);
    pathLayout->addWidget(m_pathLabel);
    pathLayout->addWidget(m_path, 1);

    gridLayout1 = new QHBoxLayout;
    gridLayout1->setObjectName("gridLayout1");
    gridLayout1->setSpacing(5);
    PushButtonSTOP = button(this, "PushButtonSTOP");
    PushButtonOK = button(this, "PushButtonOK");
    PushButtonCANCEL = button(this, "PushButtonCANCEL");
    gridLayout1->addStretch();
    gridLayout1->addWidget(PushButtonSTOP);
    gridLayout1->addWidget(PushButtonOK);
    gridLayout1->addWidget(PushButtonCANCEL);
    gridLayout1->addStretch();

    Layout1->addWidget(IDC_CHAN);
    Layout1->addWidget(progressBar1);
    Layout1->addWidget(outputLog);
    Layout1->addWidget(m_linkState);
    Layout1->addLayout(pathLayout);
    Layout1->addLayout(gridLayout1);
    setTabOrder(IDC_CHAN, PushButtonSTOP);
    setTabOrder(PushButtonSTOP, PushButtonOK);
    setTabOrder(PushButtonOK, PushButtonCANCEL);

    // State while the job runs: stopping is possible, viewing and leaving are not. thfinished
    // reverses this.
    PushButtonOK->hide();
    PushButtonCANCEL->setEnabled(false);
    connect(PushButtonSTOP, &QPushButton::clicked, this, &ParvaneResults::PushButtonSTOP_clicked);
    connect(PushButtonOK, &QPushButton::clicked, this, &ParvaneResults::PushButtonOK_clicked);
    connect(PushButtonCANCEL, &QPushButton::clicked, this,
            &ParvaneResults::PushButtonCANCEL_clicked);
}

void ParvaneResults::languageChange() {
    useConfiguredLanguage(lang);
    setWindowTitle(tr("Results"));
    // This call creates the header items; before it horizontalHeaderItem returns null, so the tool
    // tips have to be set afterwards.
    IDC_CHAN->setHorizontalHeaderLabels({tr("Station"), tr("Channel"), tr("Lcode"),
                                         tr("Samp./Sec."), tr("Tbeg."), tr("Tend."), tr("Samples"),
                                         tr("Gaps")});
    IDC_CHAN->horizontalHeaderItem(kGapsColumn)
        ->setToolTip(tr("Time without samples between the channel's segments; the cell's tool "
                        "tip lists the gaps"));
    IDC_CHAN->horizontalHeaderItem(kTbegColumn)
        ->setToolTip(m_miniSeed ? tr("First sample in the file")
                                : tr("Start of the channel's last continuous segment"));
    IDC_CHAN->horizontalHeaderItem(kTendColumn)
        ->setToolTip(m_miniSeed ? tr("Last sample in the file")
                                : tr("End of the channel's last continuous segment"));
    m_pathLabel->setText(m_miniSeed ? tr("miniSEED folder:") : tr("wfdisc table:"));
    PushButtonSTOP->setText(tr("Break / Stop"));
    PushButtonOK->setText(tr("View Data"));
    PushButtonCANCEL->setText(tr("Exit"));
    // The %1 stays in the text until PushButtonOK_clicked puts in the program it tried.
    m_viewerFailedText =
        tr("Failed to run Vantler!\nTried: %1\nThe key VIEWER= in the section -CONFIG- of "
           "Parvane.ini chooses another viewer.");
}

// The question is made before the job, which keeps a plain pointer to it. The signals are
// connected and the stop flag is cleared before the thread starts; clearing it later could wipe
// out a stop already asked for.
void ParvaneResults::startJob(const CNRTSINFO& catalogue) {
    m_question = std::make_unique<ResultsTransferQuestion>(this, &stopRequested, userPrompts());
    RetrievalRequest request = RetrievalRequest::fromConfig(m_server);
    // The format is captured by value, so the texts of this retrieval keep it even if the global
    // one changes meanwhile.
    request.timeText = [format = timeFormat](double t) { return formatTime(t, format); };
    m_path->setText(QFileInfo(m_miniSeed ? request.wfdDir : request.outputFile).absoluteFilePath());
    m_job = createRetrievalJob(catalogue, request, &stopRequested);
    m_job->setSettings(m_seams.retrieval);
    m_job->setQuestion(m_question.get());
    // Queued, so the slots run in the dialog's thread, where widgets may be touched. Queued calls
    // arrive in the order they were emitted, so what the job's thread sent before it ended is
    // handled before thfinished.
    connect(m_job.get(), &RetrievalJob::Thread_signal, this, &ParvaneResults::theventhnd,
            Qt::QueuedConnection);
    connect(m_job.get(), &RetrievalJob::linkStateChanged, this, &ParvaneResults::showLinkState,
            Qt::QueuedConnection);
    connect(m_job.get(), &QThread::finished, this, &ParvaneResults::thfinished,
            Qt::QueuedConnection);
    stopRequested.store(0);
    m_job->start(QThread::NormalPriority);
}

void ParvaneResults::setLogColour(const QColor& colour) {
    QPalette palette = outputLog->palette();
    // Messages of the same kind follow one another, so the palette is left alone unless the colour
    // really changes.
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    outputLog->setPalette(palette);
}

// Type 1 is a progress message and type 2 an error, which turns the log red and empties the bar
// whatever percent says. Other types change nothing on screen and leave a warning in the log
// output.
void ParvaneResults::theventhnd(QString sInfo, int percent, int type_) {
    if (type_ == 1) {
        setLogColour(m_normalColour);
        outputLog->setText(sInfo);
        // A percentage outside 0 to 100, such as -1, updates the text and leaves the bar where it
        // was.
        if (percent >= 0 && percent <= 100)
            progressBar1->setValue(percent);
    } else if (type_ == 2) {
        setLogColour(m_errorColour);
        outputLog->setText(sInfo);
        progressBar1->setValue(0);
    } else {
        qWarning("Unknown custom event type: %d", type_);
    }
}

void ParvaneResults::showLinkState(const QString& text, bool linkUp) {
    // Remembered for thfinished, which hides the label if the link was still down at the end; the
    // message of a repaired link stays visible.
    m_linkUp = linkUp;
    m_linkState->setText(text);
    m_linkState->show();
}

void ParvaneResults::PushButtonSTOP_clicked() {
    // Sets the flag and returns without waiting. The dialog changes its buttons later, when the
    // job has noticed the flag and thfinished runs.
    stopRequested.store(1);
}

void ParvaneResults::stopAndClose() {
    // Set before the stop, so that thfinished finds it and closes the dialog. If the job has
    // already finished, thfinished will not run again, hence the direct reject below.
    m_closeWhenFinished = true;
    PushButtonSTOP_clicked();
    if (m_finished)
        QDialog::reject();
}

void ParvaneResults::thfinished() {
    // QThread emits finished shortly before the thread has really ended; waiting here makes sure
    // it is over before its results are taken.
    m_job->wait();
    // The pointers come with ownership, which passes to m_writers at once; fillTable reads them
    // below.
    for (CWfdisc* writer : m_job->takeWriters())
        m_writers.emplace_back(writer);
    // The details are added to the job's last message, not put in its place. A local failure is
    // added only if the log does not contain its text yet, so it is not shown twice.
    if (m_job->ending() == RetrievalJob::Ending::ConnectFailed)
        outputLog->setText(outputLog->text() + QLatin1Char('\n') + connectFailureText());
    else if (m_job->localFailure() && !outputLog->text().contains(m_job->errorDetail()))
        outputLog->setText(outputLog->text() + QStringLiteral(": ") + m_job->errorDetail());
    for (const QString& refusal : m_job->miniSeedRefusals())
        outputLog->setText(outputLog->text() + QLatin1Char('\n') + refusal);
    // A repair that never ended is over with the job: its last message says how it ended.
    if (!m_linkUp)
        m_linkState->hide();
    fillTable();
    // Real cells may be wider than the typical row used at first. The dialog only grows here, so a
    // width chosen by the user is not reduced.
    if (width() < widthForColumns())
        resize(widthForColumns(), height());
    // From here on reject and closeEvent let the dialog close.
    m_finished = true;
    PushButtonSTOP->hide();
    PushButtonOK->show();
    PushButtonCANCEL->setEnabled(true);
    if (m_closeWhenFinished)
        QDialog::reject();
}

// One row per writer, including channels that received nothing; these show "No data" for their
// times. In the miniSEED case the rows come from the files instead.
void ParvaneResults::fillTable() {
    if (m_miniSeed)
        return fillMiniSeedTable();
    bool anyData = false;
    // The gaps as the table written holds them (none when no table was put in place, whatever
    // an older table of that name holds).
    WfdiscTable table;
    QString error;
    if (m_job->ending() == RetrievalJob::Ending::Done)
        readWfdiscTable(m_job->request().outputFile, &table, &error);
    // The rows have to exist before setRow places items in them.
    IDC_CHAN->model()->insertRows(0, int(m_writers.size()));
    for (int row = 0; row < int(m_writers.size()); ++row) {
        const CWfdisc& w = *m_writers[size_t(row)];
        const QByteArray chan(w.chan);
        setRow(row,
               QStringList{printableText(QString::fromLatin1(w.sta))} + channelCells(chan) +
                   QStringList{w.samprate > 0 ? QString::asprintf("%.3f", double(w.samprate))
                                              : QStringLiteral("-"),
                               timeCell(w.time), timeCell(w.endtime),
                               QString::number(w.samplesWritten())},
               wfdiscStreamGaps(table, QByteArray(w.sta), chan));
        // One channel with both a start and an end time is enough to offer the viewer.
        anyData = anyData || (w.time > 0 && w.endtime > 0);
    }
    fitTableColumns(IDC_CHAN);
    PushButtonOK->setEnabled(anyData);
}

void ParvaneResults::fillMiniSeedTable() {
    const MiniSeedFileOutput* files = m_job->miniSeedFiles();
    // A named empty list for the case that the job has no miniSEED output: no rows are made and
    // the viewer button is disabled.
    const std::vector<MiniSeedFileSummary> none;
    const std::vector<MiniSeedFileSummary>& written = files ? files->summaries() : none;
    IDC_CHAN->model()->insertRows(0, int(written.size()));
    for (size_t row = 0; row < written.size(); ++row) {
        const MiniSeedFileSummary& f = written[row];
        // Channel and location are joined because channelCells expects one code and cuts it after
        // three characters.
        setRow(int(row),
               QStringList{printableText(QString::fromLatin1(f.codes.station))} +
                   channelCells(f.codes.channel + f.codes.recordLocation()) +
                   QStringList{QString::asprintf("%.3f", f.rate), timeCell(f.first),
                               timeCell(f.last), QString::number(f.samples)},
               f.gapList);
    }
    fitTableColumns(IDC_CHAN);
    PushButtonOK->setEnabled(!written.empty());
}

void ParvaneResults::setRow(int row, const QStringList& texts, const std::vector<DataGap>& gaps) {
    // The gaps cell is appended last, so texts must hold exactly seven entries for it to land in
    // kGapsColumn. A shorter list would shift it to the left, and value() would fill the missing
    // cells with empty text.
    const QStringList cells = texts + QStringList{gapsCell(gaps)};
    for (int column = 0; column < IDC_CHAN->columnCount(); ++column) {
        auto* cell = new QTableWidgetItem(cells.value(column));
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (column == kGapsColumn && !gaps.empty()) {
            cell->setForeground(m_errorColour);
            cell->setToolTip(gapsToolTip(gaps));
        }
        // The table takes ownership of the item.
        IDC_CHAN->setItem(row, column, cell);
    }
}

// Needs m_job, as the time cells use the end of the requested window. Station and channel are left
// empty, so they add no width of their own, and the made-up gap of 1000 s gives "1000.000 s".
QStringList ParvaneResults::typicalRow() const {
    const QString time = formatSampleTime(m_job->request().timeEnd, timeFormat);
    return {QString(), QString(), QStringLiteral("00"),        QStringLiteral("1000.000"),
            time,      time,      QStringLiteral("100000000"), gapsCell({{0, 0, 1000.0}})};
}

int ParvaneResults::widthForColumns() const {
    // Room for a vertical scroll bar is counted even when none is shown, so its appearance does
    // not cover part of the last column.
    int width = 2 * IDC_CHAN->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < IDC_CHAN->columnCount(); ++column)
        width += IDC_CHAN->columnWidth(column);
    const QMargins margins = Layout1->contentsMargins();
    width += margins.left() + margins.right();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    return width;
}

QString ParvaneResults::connectFailureText() const {
    // Protocol and detail are filled in by one arg call, so a "%1" inside the error detail is not
    // taken for a placeholder. The result reads like "host:port, ISI: detail; attempts: 3",
    // followed by the hint on the other protocol.
    QString text = QStringLiteral("%1:%2, %3: %4")
                       .arg(m_server.host)
                       .arg(m_server.port)
                       .arg(QLatin1String(m_server.protocol == PROTOCOL_XFER ? "XFER" : "ISI"),
                            m_job->errorDetail());
    if (m_job->connectAttempts() > 0)
        text += tr("; attempts: %1").arg(m_job->connectAttempts());
    return text + otherProtocolHint(m_server, m_job->connectProblem());
}

// The dialog closes only if the viewer could be started. The program is looked up again on each
// click, so a corrected setting can take effect without a new retrieval.
void ParvaneResults::PushButtonOK_clicked() {
    const QString viewer = viewerProgram(m_seams.programFolder);
    if (userPrompts().startProgram(viewer, viewerArguments())) {
        accept();
        return;
    }
    // The table stays on screen: the operator can read it, fix the setting and try again.
    userPrompts().message(this, QMessageBox::Warning, QStringLiteral("Parvane"),
                          m_viewerFailedText.arg(QDir::toNativeSeparators(viewer)));
}

// A wfdisc table is passed as the one path from the request. For miniSEED there is one absolute
// path per file written, and an empty list if the job has no such output.
QStringList ParvaneResults::viewerArguments() const {
    if (!m_miniSeed)
        return {m_job->request().outputFile};
    QStringList paths;
    if (const MiniSeedFileOutput* files = m_job->miniSeedFiles()) {
        for (const MiniSeedFileSummary& f : files->summaries())
            paths.append(QFileInfo(f.path).absoluteFilePath());
    }
    return paths;
}

void ParvaneResults::PushButtonCANCEL_clicked() {
    reject();
}

// QDialog calls this for the Escape key as well, so the check also keeps that key from closing the
// dialog during a transfer.
void ParvaneResults::reject() {
    if (m_finished)
        QDialog::reject();
}

// Covers the window's close button. An ignored event leaves the window open; it does not stop the
// job, which takes the Stop button or stopAndClose.
void ParvaneResults::closeEvent(QCloseEvent* event) {
    if (m_finished)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
