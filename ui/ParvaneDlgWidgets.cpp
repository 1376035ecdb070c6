// The main window's pictures, widgets, layouts, appearance, signals and keyboard tab order.
#include "ui/ParvaneDlg.h"

#include "ui/DateTimeEdit.h"
#include "ui/LiveLauncher.h"
#include "ui/NamedWidget.h"
#include "ui/RowCheckKey.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The layout is created without a parent. It gets an owner when the caller sets it on a widget or
// adds it to another layout, so one of these must follow.
template <class L> L* namedLayout(const char* name, int spacing) {
    L* layout = new L;
    layout->setObjectName(name);
    layout->setSpacing(spacing);
    return layout;
}

// Gives a null pixmap if the resource can't be opened or decoded, with no message, so a misspelt
// name shows up as a missing picture. The data is always read as PNG, whatever the name says.
QPixmap picture(const char* name) {
    QPixmap pixmap;
    QFile file(QStringLiteral(":/images/%1").arg(QLatin1String(name)));
    if (file.open(QIODevice::ReadOnly))
        pixmap.loadFromData(file.readAll(), "PNG");
    return pixmap;
}

// The icon size follows the picture, because a button otherwise limits its icon to the size the
// style sets.
void setIcon(QPushButton* button, const QPixmap& pixmap) {
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
}

} // namespace

// Has to run before buildWidgets, which uses the window icon and the button pictures, and before
// fillStationTable, which uses the two flags. Loaded later, the pictures would not reach widgets
// that had already copied the null ones.
void ParvaneDlg::loadPictures() {
    windowIcon_ = QPixmap(QStringLiteral(":/images/parvane.xpm"), "XPM");
    unselectAllPicture = picture("unselect_all.png");
    selectAllPicture = picture("select_all.png");
    selectWildPicture = picture("select_wild.png");
    clearPicture = picture("clear_marks.png");
    getDataPicture = picture("get_data.png");
    optionsPicture = picture("options.png");
    queryServerPicture = picture("query_server.png");
    updateTimesPicture = picture("update_times.png");
    redFlagPicture = picture("flag_red.png");
    noFlagPicture = picture("flag_none.png");
}

// The order matters: the central widget and the shared layouts come first because the build
// methods add to them, and the styling comes last because it works on widgets those methods have
// made.
void ParvaneDlg::buildWidgets() {
    setWindowIcon(QIcon(windowIcon_));
    centralWidget_ = named<QWidget>(this, "centralWidget");
    setCentralWidget(centralWidget_);
    VLayout0 = namedLayout<QGridLayout>("VLayout0", 6);
    VLayout0->setContentsMargins(10, 10, 10, 10);
    centralWidget_->setLayout(VLayout0);

    // Three columns side by side: VLayout1 takes the stations, VLayout2 the channels, and VLayout3
    // the options and times.
    HLayout1 = namedLayout<QHBoxLayout>("HLayout1", 0);
    VLayout1 = namedLayout<QVBoxLayout>("VLayout1", 0);
    VLayout2 = namedLayout<QVBoxLayout>("VLayout2", 0);
    VLayout3 = namedLayout<QVBoxLayout>("VLayout3", 0);
    HLayout1->addLayout(VLayout1);
    HLayout1->addLayout(VLayout2);
    HLayout1->addLayout(VLayout3);
    VLayout0->addLayout(HLayout1, 0, 0);
    // Row 0 takes the extra height when the window grows; row 1, with the servers, has a stretch
    // of 0 and so gets none of it while row 0 can grow.
    VLayout0->setRowStretch(0, 1);

    HLayout2 = namedLayout<QGridLayout>("HLayout2", 6);
    VLayout0->addLayout(HLayout2, 1, 0);
    VLayout0->setRowStretch(1, 0);

    buildStationGroup();
    buildChannelGroup();
    buildRightColumn();
    buildServerRow();
    buildStatusBar();
    // Finds the buttons by searching under the central widget, so a button created after this call
    // would miss the common cursor and colour.
    styleButtons();
    styleTables();
}

void ParvaneDlg::buildStationGroup() {
    groupBox1 = named<QGroupBox>(centralWidget_, "groupBox1");
    // The group does not widen with the window, so extra width goes to the other columns.
    groupBox1->setFixedWidth(150);
    auto* column = namedLayout<QVBoxLayout>("VLayoutSta", 10);
    column->setContentsMargins(4, 6, 4, 6);
    groupBox1->setLayout(column);
    staFilter = named<QLineEdit>(groupBox1, "staFilter");
    staFilter->setClearButtonEnabled(true);
    IDC_STA = named<QTableWidget>(groupBox1, "IDC_STA");
    // Column 0 is for the flag and column 1 for the code with its check box. fillStationTable and
    // the click handlers rely on these numbers.
    IDC_STA->setColumnCount(2);
    IDC_STA->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = namedLayout<QVBoxLayout>("HStaButtonLayout", 6);
    SelectAllStaButton = named<QPushButton>(groupBox1, "SelectAllStaButton");
    UnSelectAllStaButton = named<QPushButton>(groupBox1, "UnSelectAllStaButton");
    buttons->addWidget(SelectAllStaButton);
    buttons->addWidget(UnSelectAllStaButton);
    column->addWidget(staFilter);
    column->addWidget(IDC_STA);
    column->addLayout(buttons);
    VLayout1->addWidget(groupBox1);
}

void ParvaneDlg::buildChannelGroup() {
    groupBox2 = named<QGroupBox>(centralWidget_, "groupBox2");
    auto* column = namedLayout<QVBoxLayout>("VLayoutStaChan", 10);
    column->setContentsMargins(11, 6, 11, 11);
    groupBox2->setLayout(column);
    IDC_CHAN = named<QTableWidget>(groupBox2, "IDC_CHAN");
    // Must agree with the six cells that channelCells makes for a row; cells beyond the column
    // count could not be placed.
    IDC_CHAN->setColumnCount(6);
    selectedCountLabel = named<QLabel>(groupBox2, "selectedCountLabel");
    auto* buttons = namedLayout<QHBoxLayout>("HStaChanButtonLayout", 10);
    selectWildButton = named<QPushButton>(groupBox2, "selectWildButton");
    resetButton3 = named<QPushButton>(groupBox2, "resetButton3");
    queryTimeButton = named<QPushButton>(groupBox2, "queryTimeButton");
    buttons->addWidget(selectWildButton);
    buttons->addWidget(resetButton3);
    buttons->addWidget(queryTimeButton);
    column->addWidget(IDC_CHAN);
    column->addWidget(selectedCountLabel);
    column->addLayout(buttons);
    VLayout2->addWidget(groupBox2);
}

// Two groups one above the other: the options button, then the times with the buttons that act on
// them.
void ParvaneDlg::buildRightColumn() {
    groupBox4 = named<QGroupBox>(centralWidget_, "groupBox4");
    auto* options = namedLayout<QHBoxLayout>("HButtonLayout0", 6);
    options->setContentsMargins(11, 11, 11, 11);
    groupBox4->setLayout(options);
    configButton = named<QPushButton>(groupBox4, "configButton");
    options->addWidget(configButton);

    groupBox3 = named<QGroupBox>(centralWidget_, "groupBox3");
    VLayoutTimeDate = namedLayout<QGridLayout>("VLayoutTimeDate", 10);
    VLayoutTimeDate->setContentsMargins(11, 11, 11, 11);
    groupBox3->setLayout(VLayoutTimeDate);
    timeFormattextLabel = named<QLabel>(groupBox3, "timeFormattextLabel");
    startTimeLabel = named<QLabel>(groupBox3, "startTimeLabel");
    startTime = named<DateTimeEdit>(groupBox3, "startTime");
    endTimeLabel = named<QLabel>(groupBox3, "endTimeLabel");
    endTime = named<DateTimeEdit>(groupBox3, "endTime");
    getDataButton = named<QPushButton>(groupBox3, "getDataButton");
    // No member keeps this button. connectSignals finds it again by its object name inside
    // groupBox3, so the name and the parent must stay the same in both places.
    auto* liveButton = named<QPushButton>(groupBox3, "liveButton");
    m_live = new LiveLauncher(liveButton, this);
    startTime->setFormat(0);
    endTime->setFormat(0);
    // The position in this list is the grid row, so moving an entry moves the widget on screen.
    const QList<QWidget*> rows = {timeFormattextLabel, startTimeLabel, startTime,
                                  endTimeLabel,        endTime,        getDataButton,
                                  liveButton};
    for (int r = 0; r < rows.size(); ++r) {
        VLayoutTimeDate->addWidget(rows[r], r, 0);
        VLayoutTimeDate->setRowStretch(r, 0);
        // Each row is at least as high as its widget's size hint at this moment, so a low window
        // can't squeeze the rows into each other.
        VLayoutTimeDate->setRowMinimumHeight(r, rows[r]->sizeHint().height());
    }
    // The seven widgets fill rows 0 to 6, so this is the empty row 7. As the one row with a
    // stretch it takes the spare height and keeps the widgets together at the top.
    VLayoutTimeDate->setRowStretch(int(rows.size()), 1);

    VLayout3->addWidget(groupBox4);
    VLayout3->addWidget(groupBox3);
}

// Lays out the bottom row: the small editing panel on the left, the server table in the middle and
// the query button on the right.
void ParvaneDlg::buildServerRow() {
    servLeft = named<QFrame>(centralWidget_, "servLeft");
    auto* grid = namedLayout<QGridLayout>("servLeft", 6);
    grid->setContentsMargins(10, 10, 10, 10);
    servLeft->setLayout(grid);
    editServLabel = named<QLabel>(servLeft, "editServLabel");
    editServ = named<QCheckBox>(servLeft, "editServ");
    addSButton = named<QPushButton>(servLeft, "addSButton");
    delSButton = named<QPushButton>(servLeft, "delSButton");
    grid->addWidget(editServLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(editServ, 0, 1);
    grid->addWidget(addSButton, 1, 1);
    grid->addWidget(delSButton, 2, 1);
    grid->addWidget(new QWidget(servLeft), 3, 0, 1, 2);

    servers = named<QTableWidget>(centralWidget_, "servers");
    servers->setColumnCount(5);
    queryButton = named<QPushButton>(centralWidget_, "queryButton");
    HLayout2->addWidget(servLeft, 0, 0);
    // The table spans columns 1 to 3, which is why the query button goes into column 4.
    HLayout2->addWidget(servers, 0, 1, 1, 3);
    HLayout2->addWidget(queryButton, 0, 4);
}

void ParvaneDlg::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    catalogueStatus = named<QLabel>(bar, "catalogueStatus");
    catalogueStatus->setTextFormat(Qt::PlainText); // the server's name is the operator's text
    // A permanent widget is not covered by temporary messages, so the catalogue's status stays
    // visible while, for example, queryTimeButton_clicked shows a failure.
    bar->addPermanentWidget(catalogueStatus);
}

void ParvaneDlg::styleButtons() {
    setIcon(UnSelectAllStaButton, unselectAllPicture);
    setIcon(SelectAllStaButton, selectAllPicture);
    setIcon(selectWildButton, selectWildPicture);
    setIcon(resetButton3, clearPicture);
    setIcon(getDataButton, getDataPicture);
    setIcon(configButton, optionsPicture);
    setIcon(queryButton, queryServerPicture);
    setIcon(queryTimeButton, updateTimesPicture);
    // The search goes through all levels below the central widget, so it also reaches the add and
    // delete buttons and the live button, which has no member of its own.
    for (QPushButton* button : centralWidget_->findChildren<QPushButton*>()) {
        button->setCursor(Qt::PointingHandCursor);
        QPalette palette = button->palette();
        // Sets the colour for the active state alone; the text of disabled buttons and of an
        // inactive window keeps the colours of the theme, so a disabled button still looks
        // disabled.
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::darkBlue);
        button->setPalette(palette);
    }
    queryButton->setDefault(true);
    // The expanding vertical policy lets the button fill the height of the server row.
    queryButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // The two buttons are square, with a bold sign five points larger than the normal font, and
    // start out hidden.
    for (QPushButton* button : {addSButton, delSButton}) {
        button->setFixedSize(23, 23);
        QFont font = button->font();
        font.setFamily(QStringLiteral("Courier New"));
        font.setPointSize(font.pointSize() + 5);
        font.setWeight(QFont::Bold);
        button->setFont(font);
        button->hide();
    }
    // Read after setFixedSize has made the button 23 wide, so the check box gets the same width
    // and lines up with the buttons below it.
    editServ->setFixedWidth(delSButton->width());
}

// Must follow the build methods, since all three tables have to exist.
void ParvaneDlg::styleTables() {
    const int windowWidth = fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
    for (QTableWidget* table : {IDC_STA, IDC_CHAN, servers}) {
        table->setShowGrid(false);
        // Tab then leaves the table for the next widget in the order given by setTabOrder, instead
        // of walking through its cells.
        table->setTabKeyNavigation(false);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The same text is measured in both fonts. If the table's font runs wider than the
        // window's, the table gets the window's font one point smaller: at 10 points in the
        // window, the table gets 9.
        if (table->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWW")) > windowWidth) {
            QFont smaller = font();
            smaller.setPointSize(smaller.pointSize() - 1);
            table->setFont(smaller);
        }
        QHeaderView* rows = table->verticalHeader();
        // Measured after the font may have changed, so the row fits the font in use. With a font
        // height of 16, channel rows are 24 pixels high and those of the other tables 20.
        const int height = table->fontMetrics().height() + (table == IDC_CHAN ? 8 : 4);
        rows->hide();
        rows->setMinimumSectionSize(height);
        rows->setDefaultSectionSize(height);
        rows->setHighlightSections(false);
    }
    IDC_STA->setAlternatingRowColors(true);
    IDC_CHAN->setAlternatingRowColors(true);
    // Space checks a station, or marks a channel, from any cell of its row.
    new RowCheckKey(IDC_STA, 1);
    // The number is the column with the check box: 0 here, as channelCells puts it, but 1 in the
    // station table. It must change if the box moves.
    new RowCheckKey(IDC_CHAN, 0);
    servers->setEditTriggers(QAbstractItemView::EditTriggers(29));
    // Limits the table to six text lines, 96 pixels for a font height of 16, leaving the rest of
    // the window to the upper row.
    servers->setMaximumHeight(servers->fontMetrics().height() * 6);
}

// Needs the widgets in place. The cellChanged signals fire for changes made by the program as well
// as by the operator, so code that fills or updates the two catalogue tables blocks their signals.
void ParvaneDlg::connectSignals() {
    connect(queryButton, &QPushButton::clicked, this, &ParvaneDlg::queryButton_clicked);
    connect(IDC_STA, &QTableWidget::cellChanged, this, &ParvaneDlg::OnClickStaListTableItem);
    connect(IDC_CHAN, &QTableWidget::cellChanged, this, &ParvaneDlg::OnClickChanListTableItem);
    connect(queryTimeButton, &QPushButton::clicked, this, &ParvaneDlg::queryTimeButton_clicked);
    connect(resetButton3, &QPushButton::clicked, this, &ParvaneDlg::resetButton_clicked);
    connect(getDataButton, &QPushButton::clicked, this, &ParvaneDlg::getDataButton_clicked);
    // Looked up by name because buildRightColumn keeps the button in a local variable. If the name
    // did not match, the result would be null and the click would not be connected.
    connect(groupBox3->findChild<QPushButton*>(QStringLiteral("liveButton")), &QPushButton::clicked,
            this, &ParvaneDlg::liveButton_clicked);
    // The live button depends on the current server row and on its contents, so both a move to
    // another row and an edited cell update it. The signal's arguments are dropped.
    connect(servers, &QTableWidget::currentCellChanged, this, &ParvaneDlg::updateLiveButton);
    connect(servers, &QTableWidget::cellChanged, this, &ParvaneDlg::updateLiveButton);
    connect(configButton, &QPushButton::clicked, this, &ParvaneDlg::configButton_clicked);
    connect(SelectAllStaButton, &QPushButton::clicked, this,
            &ParvaneDlg::SelectAllStaButton_clicked);
    connect(UnSelectAllStaButton, &QPushButton::clicked, this,
            &ParvaneDlg::UnSelectAllStaButton_clicked);
    connect(selectWildButton, &QPushButton::clicked, this, &ParvaneDlg::selectWildButton_clicked);
    connect(IDC_CHAN, &QTableWidget::cellDoubleClicked, this,
            &ParvaneDlg::OnDblClickChanListTableItem);
    connect(staFilter, &QLineEdit::textChanged, this, &ParvaneDlg::staFilter_textChanged);
}

// Two of these signals already lead to updateLiveButton through connectSignals. Slots run in the
// order they were connected, so the order of the two calls decides which handler goes first.
void ParvaneDlg::connectServerSignals() {
    connect(servers, &QTableWidget::currentCellChanged, this,
            &ParvaneDlg::servers_currentCellChanged);
    // From here on, each change to a server cell reaches this slot, including changes made by the
    // program unless it blocks the table's signals.
    connect(servers, &QTableWidget::cellChanged, this, &ParvaneDlg::servers_cellChanged);
    connect(editServ, &QCheckBox::stateChanged, this, &ParvaneDlg::on_editServ_stateChanged);
    connect(addSButton, &QPushButton::clicked, this, &ParvaneDlg::addSButton_clicked);
    connect(delSButton, &QPushButton::clicked, this, &ParvaneDlg::delSButton_clicked);
}

// The order follows the screen from left to right: stations, channels, options and times, then the
// server row at the bottom.
void ParvaneDlg::setTabOrder() {
    const QList<QWidget*> order = {staFilter,
                                   IDC_STA,
                                   SelectAllStaButton,
                                   UnSelectAllStaButton,
                                   IDC_CHAN,
                                   selectWildButton,
                                   resetButton3,
                                   queryTimeButton,
                                   configButton,
                                   startTime,
                                   endTime,
                                   getDataButton,
                                   servers,
                                   queryButton};
    // Links neighbours pair by pair, 13 links for the 14 widgets, going from first to last so that
    // each link extends the chain already made. The call names QWidget because this method hides
    // the static one of the same name.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
