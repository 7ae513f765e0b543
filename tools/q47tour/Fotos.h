#pragma once
// Pictures of the windows a run passes, for a person to look at: one PNG per window, numbered in the
// order they came, and beside each a short text with what a picture does not show (the window's
// title, its default button and the order the Tab key goes through its controls).

#include "tools/q47tour/Guion.h"

#include <QElapsedTimer>
#include <QString>

namespace q47::recorrido {

class TestigoFotos : public Testigo {
public:
    // `carpeta`: where the pictures go (created when missing); empty: no pictures.
    explicit TestigoFotos(QString carpeta);

    void Paso(const QString& titulo) override;
    void Ventana(const QString& nombre, QWidget* ventana) override;

    int Fotos() const { return fotos_; }
    qint64 Milisegundos() const { return reloj_.elapsed(); }

protected:
    QString carpeta_;
    int fotos_ = 0;
    QElapsedTimer reloj_;
};

// The controls the Tab key goes through, in order, from the window's first one.
QStringList OrdenTab(QWidget* ventana);

} // namespace q47::recorrido
