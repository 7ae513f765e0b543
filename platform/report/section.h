#pragma once
// A band of the report: page header and footer, group header and footer, detail, report footer.
// It has a height, an optional background colour, yes/no layout switches, its objects and a format
// event raised each time it is laid out; changes made in the event apply to that instance only.

#include "platform/report/reportobject.h"

#include <QColor>
#include <QLineF>
#include <functional>
#include <memory>
#include <vector>

namespace q47::report {

class Section {
public:
    enum class Kind { PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };
    using FormatHandler = std::function<void(Section&)>;

    Section(Kind kind, QString name, qreal height = 0);
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    qreal height() const { return height_; }
    void setHeight(qreal h) { height_ = h; }

    TextObject& addText(const QString& name, QRectF rect, const QString& text, TextStyle style = {});
    FieldObject& addField(const QString& name, QRectF rect, const QString& formula, TextStyle style = {});
    PictureObject& addPicture(const QString& name, QRectF rect, QImage picture = {});
    LineObject& addLine(const QString& name, QLineF line, qreal width = 0.5, QColor color = Qt::black);
    BoxObject& addBox(const QString& name, QRectF rect, qreal width = 0.5, QColor color = Qt::black, QColor fill = {});
    PageNumberObject& addPageNumber(const QString& name, QRectF rect, const QString& pattern, TextStyle style = {});

    // Objects by name; a name the section does not have throws ReportError (ErrUnknownName).
    TextObject& text(const QString& name);
    FieldObject& field(const QString& name);
    PictureObject& picture(const QString& name);
    ReportObject* find(const QString& name) const;
    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return objects_; }

    // Background colour; an invalid colour leaves the page white. setBackground(0xF0F0F0) takes RGB.
    QColor background() const { return background_; }
    void setBackground(QColor c) { background_ = c; }
    void setBackground(QRgb rgb) { background_ = QColor::fromRgb(rgb); }

    // Yes/no layout switches.
    bool suppress() const { return suppress_; }
    void setSuppress(bool on) { suppress_ = on; }
    bool newPageBefore() const { return newPageBefore_; }
    void setNewPageBefore(bool on) { newPageBefore_ = on; }
    bool newPageAfter() const { return newPageAfter_; }
    void setNewPageAfter(bool on) { newPageAfter_ = on; }
    // Kept on one page with the record that follows (a header is not left alone at a page foot).
    bool keepWithNext() const { return keepWithNext_; }
    void setKeepWithNext(bool on) { keepWithNext_ = on; }
    // A group header printed again at the top of every page its group continues on.
    bool repeatOnNewPage() const { return repeatOnNewPage_; }
    void setRepeatOnNewPage(bool on) { repeatOnNewPage_ = on; }

    void onFormat(FormatHandler handler) { handlers_.push_back(std::move(handler)); }
    void raiseFormat() { for (auto& h : handlers_) h(*this); }

    // Called as a layout pass starts: the first time it keeps the section as designed, later times
    // it puts that design back, so every pass begins alike whatever earlier format events changed.
    void beginPass();
    // Called before each instance of the section is formatted: the design comes back, so what a
    // format event changed applies to the one instance it was raised for.
    void beginInstance() { restoreDesign(); }

private:
    template <class T, class... A> T& add(A&&... a);
    void saveDesign();
    void restoreDesign();

    struct ObjectState {
        bool visible;
        QRectF rect;
        QString text;
        QImage picture;
        TextStyle style;
    };
    struct Design {
        qreal height;
        QColor background;
        bool suppress, newPageBefore, newPageAfter, keepWithNext, repeatOnNewPage;
        std::vector<ObjectState> objects;
    };

    Kind kind_;
    QString name_;
    qreal height_;
    QColor background_;
    bool suppress_ = false;
    bool newPageBefore_ = false;
    bool newPageAfter_ = false;
    bool keepWithNext_ = false;
    bool repeatOnNewPage_ = false;
    std::vector<std::unique_ptr<ReportObject>> objects_;
    std::vector<FormatHandler> handlers_;
    std::unique_ptr<Design> design_;
};

} // namespace q47::report
