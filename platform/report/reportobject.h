#pragma once
// The objects a section places on the page. Positions and sizes are in points (1/72 inch) from the
// section's top left corner.

#include "platform/report/value.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

namespace q47::report {

class Section;

class ReportObject {
public:
    enum class Kind { Text, Field, Picture, Line, Box, PageNumber };
    ReportObject(Kind kind, QString name, QRectF rect) : kind_(kind), name_(std::move(name)), rect_(rect) {}
    virtual ~ReportObject() = default;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    QRectF rect() const { return rect_; }
    void setRect(QRectF r) { rect_ = r; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

private:
    Kind kind_;
    QString name_;
    QRectF rect_;
    bool visible_ = true;
};

// Font, colour and alignment shared by the objects that print text. A text wider than its box is cut
// with "…" (on as many lines as fit when it wraps); a text that can grow wraps instead and makes its
// box and its section taller for that instance, so notes and names print whole.
struct TextStyle {
    QFont font = QFont(QStringLiteral("DejaVu Sans"), 9);
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    bool canGrow = false;
};

class TextObject : public ReportObject {
public:
    TextObject(QString name, QRectF rect, QString text, TextStyle style = {})
        : ReportObject(Kind::Text, std::move(name), rect), text_(std::move(text)), style_(std::move(style)) {}

    const QString& text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    TextStyle& style() { return style_; }
    const TextStyle& style() const { return style_; }
    // Heading of this object's column when the report's rows are exported (default: its name).
    QString column() const { return column_.isEmpty() ? name() : column_; }
    void setColumn(const QString& c) { column_ = c; }
    bool hasColumn() const { return !column_.isEmpty(); }

private:
    QString text_;
    TextStyle style_;
    QString column_;
};

// Prints the value of a formula for the current record: a field "{AUREG.TOHN}", a named formula
// "{@EMPRESA}" or any formula text.
class FieldObject : public ReportObject {
public:
    using Formatter = std::function<QString(const Value&)>;
    FieldObject(QString name, QRectF rect, QString formula, TextStyle style = {})
        : ReportObject(Kind::Field, std::move(name), rect), formula_(std::move(formula)), style_(std::move(style)) {}

    const QString& formula() const { return formula_; }
    TextStyle& style() { return style_; }
    const TextStyle& style() const { return style_; }
    // How the value is printed; default Value::toDisplay.
    void setFormatter(Formatter f) { formatter_ = std::move(f); }
    QString format(const Value& v) const { return formatter_ ? formatter_(v) : v.toDisplay(); }
    QString column() const;
    void setColumn(const QString& c) { column_ = c; }

    // The field's value for the record of the section being laid out. Outside a format event: null.
    Value value() const { return valueOf_ ? valueOf_() : Value(); }
    void setValueSource(std::function<Value()> f) { valueOf_ = std::move(f); }

private:
    QString formula_;
    TextStyle style_;
    Formatter formatter_;
    QString column_;
    std::function<Value()> valueOf_;
};

class PictureObject : public ReportObject {
public:
    PictureObject(QString name, QRectF rect, QImage picture = {})
        : ReportObject(Kind::Picture, std::move(name), rect), picture_(std::move(picture)) {}

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& p) { picture_ = p; }
    // Loads an image file; false (and the picture unchanged) when it cannot be read as an image.
    bool setPicture(const QString& file);

private:
    QImage picture_;
};

class LineObject : public ReportObject {
public:
    LineObject(QString name, QRectF rect, qreal width = 0.5, QColor color = Qt::black)
        : ReportObject(Kind::Line, std::move(name), rect), width_(width), color_(color) {}
    qreal width() const { return width_; }
    QColor color() const { return color_; }

private:
    qreal width_;
    QColor color_;
};

class BoxObject : public ReportObject {
public:
    BoxObject(QString name, QRectF rect, qreal width = 0.5, QColor color = Qt::black, QColor fill = {})
        : ReportObject(Kind::Box, std::move(name), rect), width_(width), color_(color), fill_(fill) {}
    qreal width() const { return width_; }
    QColor color() const { return color_; }
    QColor fill() const { return fill_; }

private:
    qreal width_;
    QColor color_;
    QColor fill_;
};

// The page number, printed through a pattern where %1 is the page and %2 the number of pages.
class PageNumberObject : public ReportObject {
public:
    PageNumberObject(QString name, QRectF rect, QString pattern, TextStyle style = {})
        : ReportObject(Kind::PageNumber, std::move(name), rect), pattern_(std::move(pattern)), style_(std::move(style)) {}
    const QString& pattern() const { return pattern_; }
    const TextStyle& style() const { return style_; }

private:
    QString pattern_;
    TextStyle style_;
};

} // namespace q47::report
