/*
 * Shows the configuration values in widgets and writes them back only on OK. The interface
 * language takes a longer path: a choice in the combo box changes the dialog's copy, installs that
 * language and sets the captions again, while `lang` keeps the old value to return to. Every way
 * of ending the dialog therefore has to leave the installed language equal to `lang`.
 */
#include "ui/configDlg.h"

#include "config/AppConfig.h"
#include "config/InterfaceLanguage.h"
#include "ui/NamedWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

configDlg::configDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), language(lang) {
    setObjectName(name ? name : "configDlg");
    setModal(modal);
    buildWidgets();
    // Must run before the connect below: filling the empty combo box makes item 0 current and
    // emits currentIndexChanged(0), which would overwrite `language` with 0. It must also precede
    // setCurrentIndex, which needs the items to exist.
    languageChange();

    connect(chlang, &QComboBox::currentIndexChanged, this, &configDlg::chlang_currentIndexChanged);
    // Any language other than 0 is Russian, shown as the combo box's second item (an index
    // past the items would leave the box blank and store -1 on OK).
    chlang->setCurrentIndex(language == 0 ? 0 : 1);

    checkCurrentValues();

    connect(ButtonOK, &QPushButton::clicked, this, &configDlg::ButtonOK_clicked);
    connect(ButtonCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

// The program's language is `lang` again once the dialog is gone, whatever it showed.
configDlg::~configDlg() {
    useConfiguredLanguage(lang);
}

// Both accept() and reject() end here. On OK, `lang` already holds the dialog's language, so
// nothing has to be put back.
void configDlg::done(int result) {
    // Cancelled: only the dialog showed the language chosen in it.
    if (result != QDialog::Accepted)
        useConfiguredLanguage(lang);
    // Comes last because it emits finished(), whose receivers then already see the restored
    // language.
    QDialog::done(result);
}

// Creates the widgets without captions; languageChange() supplies them, so it has to follow.
void configDlg::buildWidgets() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);

    GroupBox0 = named<QGroupBox>(this, "GroupBox0");
    auto* langRow = new QHBoxLayout(GroupBox0);
    langLabel = named<QLabel>(GroupBox0, "langLabel");
    chlang = named<QComboBox>(GroupBox0, "chlang");
    langRow->addWidget(langLabel);
    langRow->addWidget(chlang);
    top->addWidget(GroupBox0);

    buttonGroup1 = named<QGroupBox>(this, "buttonGroup1");
    // The layout makes the radio buttons children of their group box. Buttons exclude each other
    // only within one parent, so byte order and time format are chosen independently.
    auto* orderColumn = new QVBoxLayout(buttonGroup1);
    INTELBYTEORDER = named<QRadioButton>(buttonGroup1, "INTELBYTEORDER");
    SPARCBYTEORDER = named<QRadioButton>(buttonGroup1, "SPARCBYTEORDER");
    SPARCBYTEORDER->setFocusPolicy(Qt::NoFocus);
    orderColumn->addWidget(INTELBYTEORDER);
    orderColumn->addWidget(SPARCBYTEORDER);

    buttonGroup2 = named<QGroupBox>(this, "buttonGroup2");
    auto* formatColumn = new QVBoxLayout(buttonGroup2);
    TIMEFORMAT1 = named<QRadioButton>(buttonGroup2, "TIMEFORMAT1");
    TIMEFORMAT2 = named<QRadioButton>(buttonGroup2, "TIMEFORMAT2");
    TIMEFORMAT3 = named<QRadioButton>(buttonGroup2, "TIMEFORMAT3");
    formatColumn->addWidget(TIMEFORMAT1);
    formatColumn->addWidget(TIMEFORMAT2);
    formatColumn->addWidget(TIMEFORMAT3);

    auto* groupsRow = new QHBoxLayout;
    groupsRow->addWidget(buttonGroup1);
    groupsRow->addWidget(buttonGroup2);
    top->addLayout(groupsRow);

    auto* outputRow = new QHBoxLayout;
    outputFormatLabel = named<QLabel>(this, "outputFormatLabel");
    outputFormatBox = named<QComboBox>(this, "outputFormat");
    // The order of the items is the stored value: 0 for wfdisc, 1 for miniSEED. Both names stay
    // the same in every language.
    outputFormatBox->addItems({QStringLiteral("wfdisc"), QStringLiteral("miniSEED")});
    outputFormatLabel->setBuddy(outputFormatBox);
    outputRow->addWidget(outputFormatLabel);
    outputRow->addWidget(outputFormatBox, 1);
    top->addLayout(outputRow);

    auto* buttonsRow = new QGridLayout;
    ButtonOK = named<QPushButton>(this, "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCANCEL = named<QPushButton>(this, "ButtonCANCEL");
    // The empty first column takes all spare width and pushes the buttons to the right.
    buttonsRow->setColumnStretch(0, 1);
    buttonsRow->addWidget(ButtonOK, 0, 3);
    buttonsRow->addWidget(ButtonCANCEL, 0, 4);
    top->addLayout(buttonsRow);
}

void configDlg::checkCurrentValues() {
    QRadioButton* formats[] = {TIMEFORMAT1, TIMEFORMAT2, TIMEFORMAT3};
    // The value is the index into `formats`, so the range check also guards the array. A value
    // outside 0 to 2 leaves all three buttons unchecked, and OK then keeps it.
    if (timeFormat >= 0 && timeFormat <= 2)
        formats[timeFormat]->setChecked(true);
    if (outputByteOrder == 0)
        INTELBYTEORDER->setChecked(true);
    else if (outputByteOrder == 1)
        SPARCBYTEORDER->setChecked(true);
    // A format the dialog does not offer shows no choice and is kept by OK.
    outputFormatBox->setCurrentIndex(outputFormat == 0 || outputFormat == 1 ? outputFormat : -1);
}

void configDlg::languageChange() {
    // The language chosen in the dialog is installed while it is open, so that the dialog (and
    // Qt's texts) show it at once; the main window keeps its captions until it is told.
    useConfiguredLanguage(language);
    // tr() uses the translators installed at the time of the call, so the captions must come after
    // useConfiguredLanguage().
    setWindowTitle(tr("Parvane Configuration"));
    GroupBox0->setTitle(tr("Program's interface"));
    langLabel->setText(tr("Language"));

    const QString english = tr("English (английский)");
    const QString russian = tr("Russian (русский)");
    // Later calls rename the items in place. Clearing and refilling the list would change the
    // current index and call this method again through chlang_currentIndexChanged().
    if (chlang->count() == 0) {
        chlang->addItem(english);
        chlang->addItem(russian);
    } else {
        chlang->setItemText(0, english);
        chlang->setItemText(1, russian);
    }

    buttonGroup1->setTitle(tr("Output byte order"));
    INTELBYTEORDER->setText(tr("little-endian (intel)"));
    SPARCBYTEORDER->setText(tr("big-endian (sparc)"));
    buttonGroup2->setTitle(tr("Time format"));
    TIMEFORMAT1->setText(tr("MM.DD.YYYY hour:min:sec"));
    TIMEFORMAT2->setText(tr("YYYY.DDD hour:min:sec"));
    TIMEFORMAT3->setText(tr("hour:min:sec DD/MM/YYYY"));
    outputFormatLabel->setText(tr("Output format:"));
    ButtonOK->setText(tr("OK"));
    ButtonCANCEL->setText(tr("Cancel"));
}

void configDlg::chlang_currentIndexChanged(int index) {
    language = index;
    languageChange();
}

void configDlg::ButtonOK_clicked() {
    if (INTELBYTEORDER->isChecked())
        outputByteOrder = 0;
    if (SPARCBYTEORDER->isChecked())
        outputByteOrder = 1;

    if (TIMEFORMAT1->isChecked())
        timeFormat = 0;
    if (TIMEFORMAT2->isChecked())
        timeFormat = 1;
    if (TIMEFORMAT3->isChecked())
        timeFormat = 2;

    if (outputFormatBox->currentIndex() >= 0)
        outputFormat = outputFormatBox->currentIndex();

    // Has to come before accept(), which runs done() and emits finished(): by then the
    // configuration must be complete.
    lang = language;
    accept();
}
