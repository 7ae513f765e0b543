#pragma once
// The lines of a punch file and the record texts built from them, without the file itself.
//
// Punch text line: card, date, time, clock and reader separated by single blanks
// ("12345 12/05/2004 08:30 01 20"). One blank at the start of the line is no separator; a blank after
// the reader ends the line. The card is decimal, or hexadecimal when the reader reads touch keys.
//
// The file is single-byte text. A line ends at a line feed (a carriage return just before it is
// dropped) or at a lone carriage return; a byte 1A (Ctrl-Z) ends the file. Lines of blanks only are
// no punches: they are not counted and the reader passes over them.
//
// The clock and reader codes of a punch are exactly two printable Windows-1252 characters (CodigoValido
// of Fichada.h); anything else makes the line invalid.

#include "app/staff/lectura/Fichada.h"

#include <string>
#include <vector>

namespace q47::staff {

// Splits a file's bytes into lines by the rules above; blank lines are left out. `numeros`, when given,
// receives each line's number in the file (from 1, blank lines counted).
std::vector<std::string> LineasDeArchivo(const std::string& bytes, std::vector<int>* numeros = nullptr);

// The record text of one punch text line and its fields; false when the line has fewer than five fields.
// `valida` tells whether the record text is the valid form.
bool RegistroDeLinea(const std::string& linea, bool hexadecimal, std::string& registro, CamposLinea& campos,
                     bool& valida);

} // namespace q47::staff
