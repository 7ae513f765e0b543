/*
 * Builds a section's objects and keeps its design, so that format events change only one instance.
 * The section owns its objects in objects_, in the order they were added. Lookups by name go
 * through find, and typed access throws when the name is missing or belongs to another kind.
 * beginPass snapshots height, background, switches and each object's state on the first pass and
 * restores them on later ones. beginInstance restores the same snapshot before each instance, so
 * handlers run by raiseFormat always start from the design.
 */
#include "platform/report/section.h"

#include "platform/report/reporterror.h"

namespace q47::report {

Section::Section(Kind kind, QString name, qreal height) : kind_(kind), name_(std::move(name)), height_(height) {}

// The reference points into the heap object, not into objects_, so it stays valid while objects_
// grows.
template <class T, class... A> T& Section::add(A&&... a)
{
    auto object = std::make_unique<T>(std::forward<A>(a)...);
    T& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
}

TextObject& Section::addText(const QString& name, QRectF rect, const QString& text, TextStyle style)
{
    return add<TextObject>(name, rect, text, std::move(style));
}

FieldObject& Section::addField(const QString& name, QRectF rect, const QString& formula, TextStyle style)
{
    return add<FieldObject>(name, rect, formula, std::move(style));
}

PictureObject& Section::addPicture(const QString& name, QRectF rect, QImage picture)
{
    return add<PictureObject>(name, rect, std::move(picture));
}

LineObject& Section::addLine(const QString& name, QLineF line, qreal width, QColor color)
{
    // The line is kept as the rectangle from its first point to its second, unnormalised, so its
    // direction survives: (10,0)→(0,5) gives width −10 and height 5.
    return add<LineObject>(name, QRectF(line.p1(), line.p2()), width, color);
}

BoxObject& Section::addBox(const QString& name, QRectF rect, qreal width, QColor color, QColor fill)
{
    return add<BoxObject>(name, rect, width, color, fill);
}

PageNumberObject& Section::addPageNumber(const QString& name, QRectF rect, const QString& pattern, TextStyle style)
{
    return add<PageNumberObject>(name, rect, pattern, std::move(style));
}

ReportObject* Section::find(const QString& name) const
{
    // Matching ignores case and returns the earliest object added, so of "Total" and "TOTAL" only
    // the first is found.
    for (const auto& o : objects_)
        if (o->name().compare(name, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

namespace {
template <class T> T& typed(const Section& s, const QString& name, ReportObject::Kind kind, const char* what)
{
    ReportObject* o = s.find(name);
    // A name held by an object of another kind throws too, so the static_cast below only ever sees
    // the matching kind.
    if (!o || o->kind() != kind)
        throw ReportError(ErrUnknownName, QStringLiteral("La sección %1 no tiene %2 llamado %3.")
                                              .arg(s.name(), QString::fromUtf8(what), name));
    return static_cast<T&>(*o);
}
} // namespace

TextObject& Section::text(const QString& name)
{
    return typed<TextObject>(*this, name, ReportObject::Kind::Text, "un texto");
}

FieldObject& Section::field(const QString& name)
{
    return typed<FieldObject>(*this, name, ReportObject::Kind::Field, "un campo");
}

PictureObject& Section::picture(const QString& name)
{
    return typed<PictureObject>(*this, name, ReportObject::Kind::Picture, "una imagen");
}

void Section::beginPass()
{
    // A stored design_ is what marks the first pass as done.
    if (design_)
        restoreDesign();
    else
        saveDesign();
}

void Section::saveDesign()
{
    auto d = std::make_unique<Design>();
    d->height = height_;
    d->background = background_;
    d->suppress = suppress_;
    d->newPageBefore = newPageBefore_;
    d->newPageAfter = newPageAfter_;
    d->keepWithNext = keepWithNext_;
    d->repeatOnNewPage = repeatOnNewPage_;
    for (const auto& o : objects_) {
        // Saved per object: visibility and rect for all; text and style for texts; style for
        // fields; the picture for pictures. Formatters, line and box pens and page number patterns
        // are not kept.
        ObjectState s{o->isVisible(), o->rect(), {}, {}, {}};
        if (o->kind() == ReportObject::Kind::Text) {
            s.text = static_cast<TextObject&>(*o).text();
            s.style = static_cast<TextObject&>(*o).style();
        } else if (o->kind() == ReportObject::Kind::Field) {
            s.style = static_cast<FieldObject&>(*o).style();
        } else if (o->kind() == ReportObject::Kind::Picture) {
            s.picture = static_cast<PictureObject&>(*o).picture();
        }
        d->objects.push_back(std::move(s));
    }
    design_ = std::move(d);
}

void Section::restoreDesign()
{
    if (!design_)
        return;
    height_ = design_->height;
    background_ = design_->background;
    suppress_ = design_->suppress;
    newPageBefore_ = design_->newPageBefore;
    newPageAfter_ = design_->newPageAfter;
    keepWithNext_ = design_->keepWithNext;
    repeatOnNewPage_ = design_->repeatOnNewPage;
    // Objects are matched by position. The loop stops at the shorter list, so objects added after
    // the snapshot keep whatever they have.
    for (std::size_t i = 0; i < objects_.size() && i < design_->objects.size(); ++i) {
        ReportObject& o = *objects_[i];
        const ObjectState& s = design_->objects[i];
        o.setVisible(s.visible);
        o.setRect(s.rect);
        if (o.kind() == ReportObject::Kind::Text) {
            static_cast<TextObject&>(o).setText(s.text);
            static_cast<TextObject&>(o).style() = s.style;
        } else if (o.kind() == ReportObject::Kind::Field) {
            static_cast<FieldObject&>(o).style() = s.style;
        } else if (o.kind() == ReportObject::Kind::Picture) {
            static_cast<PictureObject&>(o).setPicture(s.picture);
        }
    }
}

} // namespace q47::report
