#pragma once

#include <QLineEdit>

// Line edit for one UTC date and time in one of the three time formats:
//   0  month, day, year, hour, minute, second   mask "NN.NN.NNNN NN:NN:NN"
//   1  year, day of year, hour, minute, second  mask "NNNN.NNN NN:NN:NN"
//   2  hour, minute, second, day, month, year   mask "NN:NN:NN NN/NN/NNNN"
// A new field has format 0 and no mask until setFormat() is called. A text typed in full that is
// no real date and time (13.45.2027 25:61:61) is marked: a reddish background and a tool tip
// that says so, in the language installed.
class DateTimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DateTimeEdit(QWidget* parent = nullptr);
    ~DateTimeEdit() override;

    int format() const { return fmt; }

    // Stores `index`. For 0, 1 or 2 also sets that format's input mask and its all-zero text;
    // any other index leaves mask and text unchanged.
    void setFormat(int index);

    // Writes the fields in the field's format (format 1 shows the day of year computed from
    // month and day). Any other format index empties the text.
    void setDateTime(int year, int month, int day, int hour, int minute, int second);

    // Puts the format's all-zero text in the field: what an unknown time looks like. Any other
    // format index empties the text.
    void clearDateTime();

    // Scans the text in the field's format. The fields scanned before the text stops matching
    // are stored (format 1 stores month and day only when its day of year lies inside the year);
    // the others are left as they were. Any other format index stores nothing.
    // Returns true only when the text is a complete, real date and time: every field present,
    // nothing but blanks after the last one, no unfilled position of the input mask, year
    // 1-9999, month 1-12, day within its month (day of year within its year), hour 0-23,
    // minute and second 0-59. So a half-typed or impossible entry is never mistaken for a time.
    bool getDateTime(int* year, int* month, int* day, int* hour, int* minute, int* second) const;

    // True while the field holds a text typed in full that is no real date and time.
    bool impossible() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Marks the field, or takes the mark away, as its text stands.
    void updateMark();
    // The tool tip of a marked field.
    static QString markText();

    bool scanFields(int* year, int* month, int* day, int* hour, int* minute, int* second) const;

    int fmt = 0;
    bool m_marked = false;
};
