#pragma once
// "Referências": the reference picture of a built-in exam, or the
// definition and reference rows of a custom exam. Opened by the exam slots
// of the consultation window; nothing in it is edited. Its queries run in
// the control panel's read-only transaction.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;

namespace ui {
class Memo;
}

class TfrmExamesRef : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmExamesRef(QWidget* parent = nullptr);
    ~TfrmExamesRef() override;

    // The built-in view: the picture EXA_REF__ of exam Codigo.
    void MostraExame(int Codigo);
    // The custom view: exam Codigo of EXAMESP and its EXAMESP_REF rows.
    void MostraExameP(int Codigo);

    db::Query qryExames;      // SELECT EXA_REF__ FROM EXAMES WHERE EXA_COD__ = :EXA_COD__
    db::Query qryExamesP;     // SELECT * FROM EXAMESP WHERE EXP_COD__ = :EXP_COD__
    db::Query qryExamesPRef;  // the reference rows of the current row of qryExamesP
    db::QueryModel dtsExamesPRef;

    QLabel* imgExames = nullptr;        // the picture, proportional
    QFrame* pnlExamesP = nullptr;
    QLineEdit* txtNome = nullptr;       // EXP_NOM__
    QLineEdit* txtUnidade = nullptr;    // EXP_UNI__
    QCheckBox* chkSexo = nullptr;       // "Varia com o Sexo"
    QCheckBox* chkIdade = nullptr;      // "Varia com a Idade"
    QTableView* grdReferencias = nullptr;
    ui::Memo* memOBS = nullptr;         // EXP_OBS__
};

extern TfrmExamesRef* frmExamesRef;

// The columns of a custom exam's reference rows (EXAMESP_REF) in every grid
// that lists them: "Sexo", "Idade 01", "Idade 02", "Referencia", "Valor 01",
// "Valor 02".
void ColunasReferenciasP(db::QueryModel& modelo);
