/*
 * Wraps one line edit in a modal dialog; the text lives only in that edit, which setMask() fills
 * and mask() reads.
 */
#include "ui/parvaneWcard.h"

#include "config/AppConfig.h"
#include "config/InterfaceLanguage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

parvaneWcard::parvaneWcard(QWidget* parent) : QDialog(parent) {
    setObjectName("parvaneWcard");
    setModal(true);

    gridLO = new QGridLayout(this);
    gridLO->setObjectName("gridLO");
    gridLO->setSpacing(5);

    wcLabel = new QLabel(this);
    wcLabel->setObjectName("wcLabel");
    // The label spans columns 0 to 2, which puts the edit in column 3 and both buttons below the
    // label.
    gridLO->addWidget(wcLabel, 0, 0, 1, 3);

    wc = new QLineEdit(this);
    wc->setObjectName("wc");
    gridLO->addWidget(wc, 0, 3);

    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    gridLO->addWidget(ButtonOK, 1, 0);

    ButtonCANCEL = new QPushButton(this);
    ButtonCANCEL->setObjectName("ButtonCANCEL");
    gridLO->addWidget(ButtonCANCEL, 1, 1);

    // Needs the label and both buttons to exist, as it sets their texts.
    languageChange();

    connect(ButtonOK, &QPushButton::clicked, this, &parvaneWcard::ButtonOK_clicked);
    connect(ButtonCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

parvaneWcard::~parvaneWcard() = default;

void parvaneWcard::setMask(const QString& mask) {
    wc->setText(mask);
}

// Also returns edited text after Cancel, so the caller has to look at the result of exec() first.
QString parvaneWcard::mask() const {
    return wc->text();
}

void parvaneWcard::languageChange() {
    // Installs the language before the tr() calls that depend on it.
    useConfiguredLanguage(lang);
    setWindowTitle(tr("Select channels"));
    wcLabel->setText(tr("Enter wildcards mask (*, ?, [0-9], [a-z])"));
    ButtonOK->setText(tr("OK"));
    ButtonCANCEL->setText(tr("Cancel"));
}

// Accepts any text, an empty or malformed mask included; judging it is left to the caller.
void parvaneWcard::ButtonOK_clicked() {
    accept();
}
