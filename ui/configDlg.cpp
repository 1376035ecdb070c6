#include "ui/configDlg.h"

#include "config/AppConfig.h"
#include "ui/LangText.h"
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
    languageChange();

    connect(chlang, &QComboBox::currentIndexChanged, this, &configDlg::chlang_currentIndexChanged);
    // Any language other than 0 is Russian, shown as the combo box's second item (an index
    // past the items would leave the box blank and store -1 on OK).
    chlang->setCurrentIndex(language == 0 ? 0 : 1);

    checkCurrentValues();

    connect(ButtonOK, &QPushButton::clicked, this, &configDlg::ButtonOK_clicked);
    connect(ButtonCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

configDlg::~configDlg() = default;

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
    outputFormatBox->addItems({QStringLiteral("wfdisc"), QStringLiteral("miniSEED")});
    outputFormatLabel->setBuddy(outputFormatBox);
    outputRow->addWidget(outputFormatLabel);
    outputRow->addWidget(outputFormatBox, 1);
    top->addLayout(outputRow);

    auto* buttonsRow = new QGridLayout;
    ButtonOK = named<QPushButton>(this, "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCANCEL = named<QPushButton>(this, "ButtonCANCEL");
    buttonsRow->setColumnStretch(0, 1);
    buttonsRow->addWidget(ButtonOK, 0, 3);
    buttonsRow->addWidget(ButtonCANCEL, 0, 4);
    top->addLayout(buttonsRow);
}

void configDlg::checkCurrentValues() {
    QRadioButton* formats[] = {TIMEFORMAT1, TIMEFORMAT2, TIMEFORMAT3};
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
    const int l = language;
    setWindowTitle(langText(l, "Parvane Configuration", "Настройки Parvane"));
    GroupBox0->setTitle(langText(l, "Program's interface", "Интерфейс программы"));
    langLabel->setText(langText(l, "Language", "Язык"));

    const QString english = langText(l, "English (английский)", "Английский (English)");
    const QString russian = langText(l, "Russian (русский)", "Русский (Russian)");
    if (chlang->count() == 0) {
        chlang->addItem(english);
        chlang->addItem(russian);
    } else {
        chlang->setItemText(0, english);
        chlang->setItemText(1, russian);
    }

    buttonGroup1->setTitle(langText(l, "Output byte order", "Порядок байт результата"));
    INTELBYTEORDER->setText(langText(l, "little-endian (intel)", "little-endian (intel)"));
    SPARCBYTEORDER->setText(langText(l, "big-endian (sparc)", "big-endian (sparc)"));
    buttonGroup2->setTitle(langText(l, "Time format", "Формат времени"));
    TIMEFORMAT1->setText(langText(l, "MM.DD.YYYY hour:min:sec", "ММ.ДД.ГГГГ час:мин:сек"));
    TIMEFORMAT2->setText(langText(l, "YYYY.DDD hour:min:sec", "ГГГГ.ДДД час:мин:сек"));
    TIMEFORMAT3->setText(langText(l, "hour:min:sec DD/MM/YYYY", "час:мин:сек ДД/ММ/ГГГГ"));
    outputFormatLabel->setText(langText(l, "Output format:", "Формат вывода:"));
    ButtonOK->setText(langText(l, "OK", "OK"));
    ButtonCANCEL->setText(langText(l, "Cancel", "Отмена"));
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

    lang = language;
    accept();
}
