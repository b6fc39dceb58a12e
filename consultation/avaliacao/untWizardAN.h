#pragma once
// "Assistente de Entrada dos Dados para Avaliação Nutrológica": walks the
// professional through the eight measurements of the adult assessment tab,
// one page per measurement with a picture of how it is taken, and hands the
// typed values back to the tab. Opened by the tab only while a consultation
// is being edited: the whole tutorial (from pagPeso) or one page alone (only
// "&OK" on it). Reads and writes no row: the tab's fields are saved with the
// consultation.
//
// The fields bear the names of the tab's fields; each is copied from and
// back to the tab's field of the same name (setValue, so the tab's change
// rules follow). Built for each opening and freed when it closes.

#include "platform/ui/Windows.h"

#include <QPixmap>

class TfrmConsultas;

namespace ui {
class NumberEdit;
class PickList;
class Wizard;
class WizardPage;
}

namespace consulta {
// The pictures of the measurement pages (about 320 x 230), drawn by the
// program: the body part, the site in red, and the caliper, tape or
// electrodes.
enum class FiguraAN { Tricipital, SubEscapular, SupraIliaca, Abdominal, CircAbdominal, PerBraquial, BIA, Pulso };
QPixmap DesenhaFiguraAN(FiguraAN figura);
} // namespace consulta

class TfrmWizardAN : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmWizardAN(QWidget* parent = nullptr);
    ~TfrmWizardAN() override;

    ui::Wizard* JvWizard1 = nullptr;
    ui::WizardPage* pagPeso = nullptr;
    ui::WizardPage* pagTricipital = nullptr;
    ui::WizardPage* pagSubEscapular = nullptr;
    ui::WizardPage* pagSupraIliaca = nullptr;
    ui::WizardPage* pagAbdominal = nullptr;
    ui::WizardPage* pagCircAbdominal = nullptr;
    ui::WizardPage* pagPerBraquial = nullptr;
    ui::WizardPage* pagBIA = nullptr;
    ui::WizardPage* pagPulso = nullptr;

    // General data, for checking only (never copied back).
    ui::NumberEdit* txtIdadeAN = nullptr;
    ui::NumberEdit* txtEstaturaAN = nullptr;
    ui::PickList* txtSexoAN = nullptr;
    ui::NumberEdit* txtPesoAN = nullptr;
    ui::PickList* txtEtiniaAN = nullptr;
    // The eight measurements.
    ui::NumberEdit* txtDT = nullptr;
    ui::NumberEdit* txtDSE = nullptr;
    ui::NumberEdit* txtDSI = nullptr;
    ui::NumberEdit* txtDA = nullptr;
    ui::NumberEdit* txtCA = nullptr;
    ui::NumberEdit* txtPB = nullptr;
    ui::NumberEdit* txtGorduraBIA = nullptr;
    ui::NumberEdit* txtCP = nullptr;

    // What the tab does before showing the wizard.
    void CopiaDoTutorial(const TfrmConsultas& consulta); // every field, first page
    // One page alone: `pagina` current, only "&OK" on it, its field holding
    // `valor`.
    void AbrePaginaUnica(ui::WizardPage* pagina, double valor);
    // The measurement field of a page (nullptr for pagPeso).
    ui::NumberEdit* CampoDaPagina(const ui::WizardPage* pagina) const;

    // Finish handlers of the pages (false: the wizard's own finishing
    // stops).
    bool pagMedidaFinishButtonClick(ui::WizardPage* pagina);
    bool pagPulsoFinishButtonClick();

private:
    ui::WizardPage* PaginaMedida(const QString& nome, const QString& subtitulo, const QString& instrucao,
                                 const QString& rotulo, const QString& unidade, consulta::FiguraAN figura, ui::NumberEdit*& campo,
                                 const char* nomeCampo);
    void MontaPaginaPeso();
    void Devolve(ui::NumberEdit* campo);
};

extern TfrmWizardAN* frmWizardAN;
