#pragma once
// ButtnBar: a button bar along the window's edge, with tabs (a caption each) and, in each tab, a
// column of items showing a picture over a caption. Positions are 1-based.
//
// CurrentItem (of the current tab) set above the number of items selects the last item, to 0 or less
// the first, and is 0 when the tab has no items; setting it raises no event. A click on an item raises
// Click(tab, item) and leaves the selection to the handler.

#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace q47::app {

class ButtnBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtnBar(QWidget* parent = nullptr);

    int NumTabs() const { return static_cast<int>(tabs_.size()); }
    void setNumTabs(int n);
    int CurrentTab() const { return currentTab_; }
    void setCurrentTab(int tab);
    QString CurrentCaption() const;
    void setCurrentCaption(const QString& caption);

    // Appends an item to tab `iTab`.
    void AddItem(int iTab, const QString& sCaption);
    // Removes one item (the last) of tab `iTab`.
    void RemoveItem(int iTab);
    int NumItems() const;
    int CurrentItem() const;
    void setCurrentItem(int item);
    void setCurrentItemPicture(const QIcon& picture);

    // What an item shows, and its button (for the window's tests and looks).
    QString ItemCaption(int iItem) const;
    QToolButton* ItemButton(int iItem) const;

signals:
    void Click(int iTab, int iItem);

private:
    struct Item {
        QString caption;
        QIcon picture;
    };
    struct Tab {
        QString caption;
        std::vector<Item> items;
        int current = 0;
    };
    Tab* tab(int iTab);
    const Tab* actual() const;
    void Redibujar();

    std::vector<Tab> tabs_;
    int currentTab_ = 1;
    QVBoxLayout* cabeceras_ = nullptr;
    QVBoxLayout* columna_ = nullptr;
    std::vector<QPushButton*> botonesTab_;
    std::vector<QToolButton*> botonesItem_;
};

} // namespace q47::app
