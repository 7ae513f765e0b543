#pragma once
// Acting on a modal dialog from inside its own event loop, as an operator would once it shows.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace pruebas {

// While this object lives, `accion` runs once on the first modal dialog of type T that becomes the
// active modal widget.
template <class T> class AlAbrirse {
public:
    explicit AlAbrirse(std::function<void(T*)> accion) : accion_(std::move(accion))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer_.stop();
                abierto_ = true;
                accion_(d);
            }
        });
        timer_.start();
    }
    bool Abierto() const { return abierto_; }

private:
    std::function<void(T*)> accion_;
    QTimer timer_;
    bool abierto_ = false;
};

} // namespace pruebas
