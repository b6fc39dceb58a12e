#pragma once
// "Prontuário": the patient's clinical record notes (PACIENTES.PAC_OBS__),
// read and extended during a consultation, stamped with the data of the
// consultation shown, saved and printed. Opened from the consultation
// window's "Prontuário" button for its patient (CodigoPaciente).

#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

class QPushButton;

namespace ui {
class UpperMemo;
}

class TfrmOBS : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmOBS(QWidget* parent = nullptr);
    ~TfrmOBS() override;

    // ---- Data
    db::Transaction Transacao;  // started at creation; rolled back when the window is freed
    db::RowHold Edicao;         // the patient's notes, from the window's start to its save
    db::Query qryProntuario;    // PAC_NOM__, PAC_OBS__ of the patient (also the report's)
    report::Report frxProntuario{QStringLiteral("Receita")};

    // ---- Controls
    ui::UpperMemo* txtObs = nullptr;
    QPushButton* JvXPButton1 = nullptr; // "Clique aqui para Incluir os Dados da Consulta Atual"
    QPushButton* btnImprimi = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // ---- Routines and handlers
    // Holds the patient row (db::lockRow) and loads the record from it.
    void FormCreate();
    // True when the window holds the patient row: only then is it shown.
    bool Bloqueado() const { return m_bloqueado; }
    // Appends the stamp of the consultation shown in the consultation window.
    void IncluiDadosConsulta();
    void txtObsKeyDown(int key);
    void JvXPButton1Click();
    void btnConfirmarClick();
    void btnCancelarClick();
    void btnImprimiClick();

    // The stamp's lines after a text (with `temTexto` the one-blank line
    // first) for the given texts of the consultation's fields.
    static QString Carimbo(bool temTexto, const QString& data, const QString& idade, const QString& peso,
                           const QString& imc);
    // 96 hyphens separated by single blanks (191 characters).
    static QString Separador();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaModeloRelatorio();
    void Grava();
    int Paciente() const;
    bool m_bloqueado = false;
};

extern TfrmOBS* frmOBS;
