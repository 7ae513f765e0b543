#pragma once
// The clock definition of one configured time recorder, without widgets: the five lists the dialog
// offers, what it selects on opening and what accepting writes into the clock list.
//
// The request and the answer travel in a parameter block (the program's `gReloj`): Estado 1 asks for a
// new clock, 2 for editing the clock whose program number is in Programa; the dialog answers Estado 1
// (accepted) or -1 (cancelled).

#include "app/core/TReloj.h"

#include <QStringList>

#include <vector>

namespace q47::core {

// The fixed lists: clock numbers "1".."9", "A".."Z", "a".."z"; model names by index; ports
// "COM1".."COM9"; speeds "300".."19200".
const QStringList& NumerosDeReloj();
QStringList ModelosDeReloj();
const QStringList& PuertosDeReloj();
const QStringList& VelocidadesDeReloj();

// Program numbers 1..100 whose slot is free (Programa below 1: never used or deleted), ascending.
std::vector<int> ProgramasLibres(const TRelojes& relojes);

// What the dialog shows: its lists and the selected position in each (-1: no selection).
struct FormReloj {
    QStringList programas;   // "003", "004", ...
    QStringList numeros, modelos, puertos, velocidades;
    int programa = -1, numero = -1, modelo = -1, puerto = -1, velocidad = -1;
    bool programaHabilitado = true;   // false when editing: the program number is fixed
};

// Opening. A new clock (pedido.Estado 1) selects the first free program number, clock "1", the first
// model, "COM2" and "9600". Editing (Estado 2) offers only pedido.Programa and selects in each other
// list the item equal (blanks trimmed on both sides) to the stored clock's value; a list without an
// equal item keeps no selection.
FormReloj CargarFormReloj(const TRelojes& relojes, const TReloj& pedido);

// Accepting: pedido.Estado becomes 1. False when a list has no selection (the dialog then says
// "Error: Faltan datos" and stays); otherwise slot p of `relojes` (p the selected program number)
// receives the clock, Reservado2 kept, and the result is true.
bool AceptarFormReloj(const FormReloj& form, TRelojes& relojes, TReloj& pedido);

// Cancelling: pedido.Estado becomes -1.
void CancelarFormReloj(TReloj& pedido);

} // namespace q47::core
