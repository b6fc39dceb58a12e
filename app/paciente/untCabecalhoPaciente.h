#pragma once
// The read-only patient header of the windows that work on one patient (the
// consultation, the food-intake inquiry): "Pac.:" code with the button that
// shows the record, name, "Sexo:", "Nasc.:", "Idade:" (today's age), "Peso
// Prog.:", "Etnia:", and the record's note under them. The window keeps the
// controls as its own members and fills them from its patient query.
//
// What such a window does with its patient is here too: the patient query,
// the list of the patient's records (consultations, inquiries) and the
// read-only view of the record behind the "..." button.

#include <QDate>
#include <QString>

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
// The window's members of the same names take the header's controls.
template <class Janela>
void AdotaCabecalhoPaciente(Janela& j, const CabecalhoPaciente& c)
{
    j.txtCodigo = c.txtCodigo;
    j.JvBitBtn1 = c.JvBitBtn1;
    j.txtNome = c.txtNome;
    j.txtSexo = c.txtSexo;
    j.txtNascimento = c.txtNascimento;
    j.txtIdadeP = c.txtIdadeP;
    j.txtPesoP = c.txtPesoP;
    j.txtEtinia = c.txtEtinia;
    j.txtOBSC = c.txtOBSC;
}
// Fills them from the current row of an open PACIENTES query (empty without
// a row); the age is counted to `hoje`.
void PreencheCabecalhoPaciente(const CabecalhoPaciente& c, const db::Query& paciente, const QDate& hoje);

// The window's patient query (parameter PAC_COD__).
inline const QString SqlPacienteCabecalho = QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;");
// Reopens `paciente` on patient `codigo` and fills the header from it.
void AbrePacienteCabecalho(const CabecalhoPaciente& c, db::Query& paciente, int codigo, const QDate& hoje);
// Reopens the patient's records (`registros`, parameter PAC_COD__, oldest
// first) on the latest one, or on the one whose `chave` is `codigo` when
// `codigo` > 0 and the list holds it.
void AbreRegistrosPaciente(db::Query& registros, int paciente, const QString& chave, int codigo);
// "...": the record of the header's patient, read-only, modal over `pai`.
void MostraCadastroCabecalho(const CabecalhoPaciente& c, QWidget* pai);
