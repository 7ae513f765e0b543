#include "platform/ui/date_box.h"

#include "platform/ui/ui.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace q47::ui {

namespace {

// Counts an event being handled for the life of the object.
class Handling {
public:
    explicit Handling(int& depth) : depth_(depth) { ++depth_; }
    ~Handling() { --depth_; }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

private:
    int& depth_;
};

bool movesCursor(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseMove;
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    // Qt's date edit keeps its value in UTC: a date with a time of day handed to it (the holiday
    // window's picker keeps the time it was given) would come back moved by the zone's offset, on
    // the next day late in the evening. Local time, as every date and time of the program.
    setTimeSpec(Qt::LocalTime);
    // A click in the text that moves to another field makes Qt read the text again.
    lineEdit()->installEventFilter(this);
}

ShownDate DateBox::shown() const
{
    return readShownDate(lineEdit()->text(), displayFormat(), minimumDate(), maximumDate());
}

std::optional<QDate> DateBox::confirmedDate()
{
    const ShownDate leida = shown();
    if (leida.accepted())
        return leida.date;
    Ui::current().message(leida.refusal.toStdString(), {}, Icon::Critical);
    setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

std::optional<std::pair<QDate, QDate>> confirmedPeriod(DateBox& desde, DateBox& hasta)
{
    const std::optional<QDate> primero = desde.confirmedDate();
    if (!primero)
        return std::nullopt;
    const std::optional<QDate> ultimo = hasta.confirmedDate();
    if (!ultimo)
        return std::nullopt;
    return std::pair(*primero, *ultimo);
}

QValidator::State DateBox::validate(QString& text, int& pos) const
{
    // Qt decides what may be typed at all; a text it would take but that names no day stays as
    // typed, where Qt would move its day into the month (31/04 to 30/04).
    QString propuesto = text;
    int posicion = pos;
    const QValidator::State estado = QDateEdit::validate(propuesto, posicion);
    if (estado == QValidator::Invalid)
        return estado;
    if (!readShownDate(text, displayFormat(), minimumDate(), maximumDate()).accepted()) {
        kept_ = text;
        keptOver_ = dateTime();
        return QValidator::Intermediate;
    }
    kept_.clear();
    text = propuesto;
    pos = posicion;
    return estado;
}

void DateBox::fixup(QString& text) const
{
    if (readShownDate(text, displayFormat(), minimumDate(), maximumDate()).accepted())
        QDateEdit::fixup(text);
}

QString DateBox::textFromDateTime(const QDateTime& dateTime) const
{
    if (handling_ > 0 && !kept_.isEmpty() && dateTime == keptOver_ && lineEdit()->text() == kept_)
        return kept_;
    return QDateEdit::textFromDateTime(dateTime);
}

bool DateBox::event(QEvent* e)
{
    Handling h(handling_);
    return QDateEdit::event(e);
}

bool DateBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != lineEdit() || !movesCursor(e->type()))
        return QDateEdit::eventFilter(watched, e);
    // Delivered here, inside the count, and not again.
    Handling h(handling_);
    lineEdit()->event(e);
    return true;
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    QDateEdit::keyPressEvent(e);
    // Qt passes on to the next field only when the text is a date; a full field passes on here also
    // when it is not yet one (29/02 while the year still shows a year without that day).
    const QString tecla = e->text();
    if (tecla.size() != 1 || tecla[0] < '0' || tecla[0] > '9' || lineEdit()->hasSelectedText())
        return;
    const int cursor = lineEdit()->cursorPosition();
    const std::vector<ShownField> campos = shownFields(lineEdit()->text(), displayFormat());
    for (std::size_t i = 0; i + 1 < campos.size(); ++i)
        if (campos[i].length == campos[i].width && campos[i].start + campos[i].length == cursor) {
            lineEdit()->setSelection(campos[i + 1].start, campos[i + 1].length);
            return;
        }
}

} // namespace q47::ui
