#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Modal dialog in which the operator types a channel mask (BH?, [BL]H*, ...). It only edits the
// text: the caller puts the last mask in with setMask() and, after exec() returned Accepted, takes
// the new one with mask(). Captions follow the process-wide `lang`.
class parvaneWcard : public QDialog {
    Q_OBJECT
public:
    explicit parvaneWcard(QWidget* parent = nullptr);
    ~parvaneWcard() override;

    void setMask(const QString& mask);
    // The mask exactly as typed (may be empty).
    QString mask() const;

    QGridLayout* gridLO;
    QLabel* wcLabel;
    QLineEdit* wc;
    QPushButton* ButtonOK;
    QPushButton* ButtonCANCEL;

public slots:
    virtual void languageChange();
    void ButtonOK_clicked();
};
