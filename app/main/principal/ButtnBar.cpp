/*
 * Keeps the bar's model in tabs_: tabs, each with its items and a current item, all 1-based. It
 * rebuilds the widgets from that model on every change. Each setter edits the model and then calls
 * Redibujar, which adds or deletes tab-header and item buttons to match the counts and refreshes
 * their text, icon and highlight. Only the current tab's items have buttons, so switching tabs
 * reuses the same item buttons for the other tab's items. An item click becomes Click(tab,
 * position) and leaves the selection unchanged.
 */
#include "app/main/principal/ButtnBar.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace q47::app {

ButtnBar::ButtnBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("BBar");
    setAttribute(Qt::WA_StyledBackground, true);
    // The [actual="true"] rule marks the current item's button; Redibujar sets that property and
    // re-polishes the button when it changes.
    setStyleSheet(QStringLiteral(
        "QWidget#BBar { background: #4a5866; }"
        "QPushButton#TabBBar { background: #c9d3dd; color: #1b2a38; font-weight: bold;"
        "  border: 1px outset #e8eef4; padding: 4px; }"
        "QToolButton { background: transparent; color: white; border: 1px solid transparent;"
        "  padding: 4px; font-weight: bold; }"
        "QToolButton:hover { border: 1px solid #c9d3dd; }"
        "QToolButton[actual=\"true\"] { background: #2d3a46; border: 1px inset #8ea2b5; }"
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    cabeceras_ = new QVBoxLayout;
    cabeceras_->setSpacing(1);
    v->addLayout(cabeceras_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenido = new QWidget(scroll);
    columna_ = new QVBoxLayout(contenido);
    columna_->setContentsMargins(0, 4, 0, 4);
    columna_->setSpacing(4);
    // The stretch stays last in the column; Redibujar inserts each item button before it (count()
    // - 1), so the items stack from the top.
    columna_->addStretch();
    scroll->setWidget(contenido);
    v->addWidget(scroll, 1);
    setFixedWidth(84);
    // Creates the first tab and its header through Redibujar, so actual() has a tab to point at
    // from construction on.
    setNumTabs(1);
}

void ButtnBar::setNumTabs(int n)
{
    // Keeps at least one tab: n of 0 or less gives 1, so currentTab_ - 1 always indexes a tab.
    // With 3 tabs and tab 3 current, setNumTabs(2) pulls the current tab back to 2.
    tabs_.resize(static_cast<std::size_t>(std::max(1, n)));
    currentTab_ = std::clamp(currentTab_, 1, NumTabs());
    Redibujar();
}

void ButtnBar::setCurrentTab(int t)
{
    currentTab_ = std::clamp(t, 1, NumTabs());
    Redibujar();
}

QString ButtnBar::CurrentCaption() const { return actual()->caption; }

void ButtnBar::setCurrentCaption(const QString& caption)
{
    tab(currentTab_)->caption = caption;
    Redibujar();
}

ButtnBar::Tab* ButtnBar::tab(int iTab)
{
    // An out-of-range tab gives nullptr, and AddItem and RemoveItem then do nothing.
    if (iTab < 1 || iTab > NumTabs())
        return nullptr;
    return &tabs_[static_cast<std::size_t>(iTab - 1)];
}

const ButtnBar::Tab* ButtnBar::actual() const { return &tabs_[static_cast<std::size_t>(currentTab_ - 1)]; }

void ButtnBar::AddItem(int iTab, const QString& sCaption)
{
    Tab* t = tab(iTab);
    if (!t)
        return;
    t->items.push_back({sCaption, {}});
    // The first item of an empty tab becomes current; later additions leave the current item as it
    // is.
    if (t->current == 0)
        t->current = 1;
    Redibujar();
}

void ButtnBar::RemoveItem(int iTab)
{
    Tab* t = tab(iTab);
    if (!t || t->items.empty())
        return;
    t->items.pop_back();
    // Clamps current to the new count. With 3 items and item 3 current, it becomes 2; removing the
    // only item gives 0.
    t->current = std::min(t->current, static_cast<int>(t->items.size()));
    Redibujar();
}

int ButtnBar::NumItems() const { return static_cast<int>(actual()->items.size()); }

int ButtnBar::CurrentItem() const { return actual()->current; }

void ButtnBar::setCurrentItem(int item)
{
    Tab* t = tab(currentTab_);
    // With 4 items, 9 gives 4 and 0 gives 1; an empty tab stays at 0.
    t->current = t->items.empty() ? 0 : std::clamp(item, 1, static_cast<int>(t->items.size()));
    Redibujar();
}

void ButtnBar::setCurrentItemPicture(const QIcon& picture)
{
    Tab* t = tab(currentTab_);
    // With no current item (empty tab) the picture is dropped.
    if (t->current < 1)
        return;
    t->items[static_cast<std::size_t>(t->current - 1)].picture = picture;
    Redibujar();
}

QString ButtnBar::ItemCaption(int iItem) const
{
    const Tab* t = actual();
    if (iItem < 1 || iItem > static_cast<int>(t->items.size()))
        return {};
    return t->items[static_cast<std::size_t>(iItem - 1)].caption;
}

QToolButton* ButtnBar::ItemButton(int iItem) const
{
    // Reads the button list, which after each Redibujar has one button per item of the current
    // tab.
    if (iItem < 1 || iItem > static_cast<int>(botonesItem_.size()))
        return nullptr;
    return botonesItem_[static_cast<std::size_t>(iItem - 1)];
}

void ButtnBar::Redibujar()
{
    // Tab headers.
    while (static_cast<int>(botonesTab_.size()) < NumTabs()) {
        auto* b = new QPushButton(this);
        b->setObjectName("TabBBar");
        b->setFocusPolicy(Qt::NoFocus);
        const int numero = static_cast<int>(botonesTab_.size()) + 1;
        // The captured number stays right because headers are only added and deleted at the end.
        connect(b, &QPushButton::clicked, this, [this, numero] { setCurrentTab(numero); });
        cabeceras_->addWidget(b);
        botonesTab_.push_back(b);
    }
    while (static_cast<int>(botonesTab_.size()) > NumTabs()) {
        delete botonesTab_.back();
        botonesTab_.pop_back();
    }
    for (int i = 0; i < NumTabs(); ++i)
        botonesTab_[static_cast<std::size_t>(i)]->setText(tabs_[static_cast<std::size_t>(i)].caption);

    // Items of the current tab.
    const Tab* t = actual();
    while (botonesItem_.size() < t->items.size()) {
        // The parent is the scroll area's content widget, whose layout is columna_.
        auto* b = new QToolButton(columna_->parentWidget());
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const int posicion = static_cast<int>(botonesItem_.size()) + 1;
        b->setObjectName(QStringLiteral("Item%1").arg(posicion));
        // Reads currentTab_ at click time, because the same item buttons serve whichever tab is
        // current.
        connect(b, &QToolButton::clicked, this, [this, posicion] { emit Click(currentTab_, posicion); });
        columna_->insertWidget(columna_->count() - 1, b);
        botonesItem_.push_back(b);
    }
    while (botonesItem_.size() > t->items.size()) {
        delete botonesItem_.back();
        botonesItem_.pop_back();
    }
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        QToolButton* b = botonesItem_[i];
        b->setText(t->items[i].caption);
        b->setIcon(t->items[i].picture);
        const bool esActual = static_cast<int>(i) + 1 == t->current;
        // Setting a dynamic property does not re-apply style-sheet selectors by itself. For that
        // reason the button is unpolished and polished, and only when its state actually changed.
        if (b->property("actual").toBool() != esActual) {
            b->setProperty("actual", esActual);
            b->style()->unpolish(b);
            b->style()->polish(b);
        }
    }
}

} // namespace q47::app
