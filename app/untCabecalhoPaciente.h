#pragma once
// The read-only patient header of the windows that work on one patient (the
// consultation, the food-intake inquiry): "Pac.:" code with the button that
// shows the record, name, "Sexo:", "Nasc.:", "Idade:" (today's age), "Peso
// Prog.:", "Etnia:", and the record's note under them. The window keeps the
// controls as its own members and fills them from its patient query.

#include <QDate>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class Query;
}
namespace ui {
class Memo;
class NumberEdit;
}

struct CabecalhoPaciente {
    QHBoxLayout* linha = nullptr;     // the line of fields, for the window to place
    QLineEdit* txtCodigo = nullptr;
    QPushButton* JvBitBtn1 = nullptr; // shows the patient record read-only
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtSexo = nullptr;
    QLineEdit* txtNascimento = nullptr;
    QLineEdit* txtIdadeP = nullptr;
    ui::NumberEdit* txtPesoP = nullptr;
    QLineEdit* txtEtinia = nullptr;
    ui::Memo* txtOBSC = nullptr;      // the record's note, for the window to place
};

// Builds the controls in `pai`.
CabecalhoPaciente MontaCabecalhoPaciente(QWidget* pai);
// Fills them from the current row of an open PACIENTES query (empty without
// a row); the age is counted to `hoje`.
void PreencheCabecalhoPaciente(const CabecalhoPaciente& c, const db::Query& paciente, const QDate& hoje);
