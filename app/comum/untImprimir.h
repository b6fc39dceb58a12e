#pragma once
// The output dialog through which every report leaves: preview and print,
// export to a PDF file, or send the PDF by e-mail. The calling window owns
// the report and its data; it hands the report over and shows the dialog:
//
//     ui::createOnce(frmImprimir, this);
//     frmImprimir->frxRelatorio = &frxPlano;          // not owned by the dialog
//     ui::showModal(frmImprimir);                      // freed when closed
//
// A report that lists many patients (the financial report) is no patient's:
// set PacienteDoRelatorio to false, and neither the default file name nor
// the mail (recipient, subject) carries the current patient.

#include "platform/ui/Windows.h"

#include <QString>

class QLabel;
class QPushButton;

namespace report {
class Report;
}
namespace ui {
class LowerLineEdit;
}

class TfrmImprimir : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmImprimir(QWidget* parent = nullptr);
    ~TfrmImprimir() override;

    // The report handed by the caller; prepared anew by every action.
    report::Report* frxRelatorio = nullptr;
    // True when the report belongs to the control panel's current patient
    // (the default); a report named "Financeiro" never does.
    bool PacienteDoRelatorio = true;

    // Heights of the two states.
    static constexpr int AlturaCompacta = 220;
    static constexpr int AlturaEmail = 305;

    // ---- Controls
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnPDF = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnFechar = nullptr;
    QPushButton* btnDesenhar = nullptr; // hidden
    QLabel* lblInforma = nullptr;
    QLabel* lblPara = nullptr;
    QLabel* lblCopia = nullptr;
    ui::LowerLineEdit* txtNome = nullptr;  // "Para:"
    ui::LowerLineEdit* txtCopia = nullptr; // "CC:", kept between runs
    QPushButton* btnEnviar = nullptr;

    // ---- Handlers
    void btnImprimirClick();
    void btnPDFClick();
    void btnEmailClick();
    void btnEnviarClick();
    void btnDesenharClick();
    void btnFecharClick();

    // Sends the report e-mail with the PDF file `arquivo` attached; true
    // when the relay accepted it. A refusal by the relay shows its text in an
    // error box and gives false; when the relay cannot be reached at all (or
    // the mail settings are incomplete) the error leaves as an exception for
    // the error box.
    bool EnviaEmail(const QString& arquivo);

    // ---- What the dialog derives from the report and the current patient
    bool RelatorioComPaciente() const;
    QString NomePaciente() const;   // empty for a report without a patient
    // report name + " - " + patient name + ".pdf" (report name + ".pdf"
    // without a patient); never holds a folder separator.
    QString NomeArquivoPDF() const;
    QString AssuntoEmail() const;
    // The mail attachment: PastaTemporaria() + "IMPRESSO.pdf" (empty when
    // the private temporary folder cannot be made).
    static QString ArquivoTemporario();

    bool emModoEmail() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void modoCompacto();
    void modoEmail();
    report::Report& relatorio() const;
    bool m_restaurado = false;
};

extern TfrmImprimir* frmImprimir;
