#pragma once
// Shared calculation routines and helpers.

// ===========================================================================
// Idade, registro, arquivos e textos
// (age in whole years, the settings store that stands for the registry, the
// private temporary folder, the computer's name, the write test of a folder,
// text in a grid cell, title case). Code in untFuncoesAuxiliares.cpp.
// ===========================================================================

#include <QDate>
#include <QRect>
#include <QString>

class QPainter;

// Whole years from Nascimento to DataReferencia; the birthday itself counts
// as completed (29/02 births turn a year older on 01/03 of a common year).
// 0 when Nascimento is empty (a null date, or the zero date 30/12/1899). A
// reference before the birth gives a negative age.
int CalculaIdade(const QDate& Nascimento, const QDate& DataReferencia);

// The string value Nome under the key Chave of the settings store (the
// registry stand-in, "SOFTWARE\Selko\Selko10"); the empty text when the key
// or the value is missing. Reading never creates the key.
QString LeValorChave(const QString& Chave, const QString& Nome);
// Writes Valor as the value Nome under Chave, creating the key when Criar is
// true. Throws settings::Error (to the caller, and uncaught to the error
// box) when the key is missing and Criar is false, or the store cannot be
// written.
void GravaValorChave(const QString& Chave, bool Criar, const QString& Nome, const QString& Valor);

// The user's private temporary folder (mode 0700), ending with "/"; the
// empty text when it cannot be made.
QString PastaTemporaria();

// The computer's host name (the empty text when the system cannot tell).
QString NomeComputador();

// Whether the program may write the file Pasta + Arquivo (joined as they
// are). A missing file is created and removed again; an existing file is
// opened for writing and closed, never truncated or changed. Never throws.
bool TestaGravacao(const QString& Pasta, const QString& Arquivo);

// Draws Texto in a grid cell with the painter's font: Alinhamento 0 left,
// 1 right (each with a margin of half the width of "X"), 2 centred,
// vertically centred, clipped to the cell. When the painter has a brush the
// cell is filled with it first. Any other alignment draws nothing.
void EscreveTextoCelula(QPainter& Canvas, const QRect& Rect, int Alinhamento, const QString& Texto);

// First letter of every word (after a blank) in upper case, "a" to "z"
// only; nothing is lowered: "maria da silva" -> "Maria Da Silva".
QString PrimeirasMaiusculas(const QString& Texto);
