#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Modal options dialog: interface language, output byte order, time format and output format. It
// works on the process-wide `lang`, `outputByteOrder`, `timeFormat` and `outputFormat` and
// changes them only in
// ButtonOK_clicked(); a language chosen in the combo box retitles the dialog at once but reaches
// `lang` only with OK. It never writes the settings file.
class configDlg : public QDialog {
    Q_OBJECT
public:
    // A null `name` gives the object name "configDlg".
    explicit configDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = {});
    ~configDlg() override;

    QGroupBox* GroupBox0;
    QLabel* langLabel;
    QComboBox* chlang;
    QGroupBox* buttonGroup1;
    QRadioButton* INTELBYTEORDER;
    QRadioButton* SPARCBYTEORDER;
    QGroupBox* buttonGroup2;
    QRadioButton* TIMEFORMAT1;
    QRadioButton* TIMEFORMAT2;
    QRadioButton* TIMEFORMAT3;
    QLabel* outputFormatLabel;
    QComboBox* outputFormatBox; // object name "outputFormat": wfdisc, miniSEED
    QPushButton* ButtonOK;
    QPushButton* ButtonCANCEL;

public slots:
    // Sets every caption in the dialog's own language.
    virtual void languageChange();
    // The dialog's language := `index`, then languageChange().
    void chlang_currentIndexChanged(int index);
    // Copies the checked byte order and time format (a group with nothing checked leaves its
    // value alone), the chosen output format (none chosen leaves it alone) and the dialog's
    // language into the configuration, then accepts.
    void ButtonOK_clicked();

protected:
    void done(int result) override;

private:
    void buildWidgets();
    void checkCurrentValues();

    int language; // 0 English, any other value Russian; taken from `lang`, changed by chlang
};
