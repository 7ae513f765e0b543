#pragma once
// The program's date box: a QDateEdit (display format, calendar popup, range and arrows as Qt has
// them) whose text is what the operator typed. A whole date typed digit by digit gives that date,
// also when the day did not exist in the month or year the box showed on the way (29, 02 while the
// year still shows 2025, then 2024). A text that names no day (31/04/2024, a year 0000, a year
// half typed) stays on screen as typed, through focus changes, Enter and clicks, instead of being
// turned into a nearby date or put back to the last one; the action that reads the box refuses it
// with the reason.
//
//   auto* desde = new ui::DateBox(this);
//   desde->setDisplayFormat(ui::Regional::current().shortDateFormat());
//   ...
//   const std::optional<QDate> d = desde->confirmedDate();   // on "Procesar"
//   if (!d)
//       return;   // the reason was shown and the box has the focus

#include "platform/ui/shown_date.h"

#include <QDateEdit>

#include <optional>
#include <utility>

namespace q47::ui {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // What the box shows, read with its display format and range.
    ShownDate shown() const;
    // The day the box shows, for an action the operator started (save, process, print, ...). When the
    // text names no day of the range, the reason goes to a message box (critical icon), the box takes
    // the focus and nothing is given: the action stops there.
    std::optional<QDate> confirmedDate();

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The refused text last accepted into the line and the value the box kept under it. While the box
    // handles an event (handling_ above 0), Qt puts the value back on screen whenever the text is no
    // date; the text stays instead as long as it is on screen and the value has not changed.
    mutable QString kept_;
    mutable QDateTime keptOver_;
    int handling_ = 0;
};

// The days of a period's two boxes, "Desde" read first: nothing when either shows no day (the first
// such box said why and has the focus).
std::optional<std::pair<QDate, QDate>> confirmedPeriod(DateBox& desde, DateBox& hasta);

} // namespace q47::ui
