#pragma once
// The document editor ("Impressos Gerais"): a free text addressed to a
// person, issued for the patient of the panel's current row, printed on the
// report frame and kept per patient.
//
// A new document is a placeholder row in the window's own transaction,
// committed only by "Gravar e Fechar"; closing otherwise rolls it back, so
// an unsaved document leaves no row. A loaded document is changed only by
// "Gravar e Fechar", and is held (db::RowHold) from its first activation
// until the window closes: another workstation's editor of the same
// document is refused at once.

#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

#include <memory>

class QLabel;
class QPushButton;

namespace report {
class MemoryTable;
}
namespace ui {
class Memo;
class UpperLineEdit;
}

class TfrmReceitas : public ui::Dialog {
    Q_OBJECT
public:
    enum { ModoNovo = 1, ModoCarregado = 2 };

    explicit TfrmReceitas(QWidget* parent = nullptr);
    ~TfrmReceitas() override;

    int Modo = ModoNovo;    // set by the panel before showing
    int CodigoReceita = -1; // PRC_COD__ of the document being edited; -1 when none

    db::Transaction Transacao;
    db::Query qryConfig;    // the heading of the window
    db::Query qryAuxiliar;
    db::RowHold Edicao;     // the loaded document's row

    // What is printed: one row with PARA and RECEITA at printing time.
    std::shared_ptr<report::MemoryTable> qryReceita;
    report::Report frxReceita;

    QLabel* imgLogo = nullptr;
    QLabel* lblClinica = nullptr;
    QLabel* lblMedico = nullptr;
    QLabel* lblData = nullptr;
    QLabel* lblPara = nullptr;
    ui::UpperLineEdit* txtPara = nullptr;
    ui::Memo* txtReceita = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnBanco = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnFechar = nullptr;

    void FormCreate();
    void FormActivate();
    // A loaded document: held, and read again from the held row.
    void CarregaDocumento();
    void btnImprimirClick();
    void btnBancoClick();
    void btnGravarClick();
    void btnFecharClick();

    // Fills the print table with the document as it stands.
    void PreparaImpressao();
    // The document's template (A4 portrait on the report frame).
    static void MontaRelatorio(report::Report& relatorio);

    // Closing ends the edit: what was not saved is rolled back at once.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_ativado = false;
    int m_paciente = 0; // the new document's patient
};

extern TfrmReceitas* frmReceitas;
