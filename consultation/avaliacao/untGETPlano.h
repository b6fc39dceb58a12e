#pragma once
// "Tutorial para o Cálculo do Valor Calórico do Plano": the adult energy
// requirement in three pages (the patient's data and activity level, the
// weight goal, the result), from the consultation window's values. On
// "&Finalizar" it writes the activity level and the kcal/day into the
// consultation's NivelAtividade and ValorGET; edits of sex, age, weight or
// stature stay in the wizard. Created for each opening, freed on closing.
//
// Opening on a stored value (the consultation's ValorGET > 0): SomenteExibir
// set, the last page current showing it, and page 1 holding the stored
// activity level, so that "&Finalizar" keeps both.

#include "platform/ui/Windows.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
class PickList;
class Wizard;
class WizardPage;
}

class TfrmGETPlano : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmGETPlano(QWidget* parent = nullptr);
    ~TfrmGETPlano() override;

    // The window was opened to show a stored result: entering the last page
    // computes nothing.
    bool SomenteExibir = false;

    ui::Wizard* JvWizard1 = nullptr;
    ui::WizardPage* pagDados = nullptr;     // page 1
    ui::WizardPage* pagObjetivo = nullptr;  // page 2
    ui::WizardPage* pagResultado = nullptr; // page 3

    ui::PickList* txtSexo = nullptr;
    ui::NumberEdit* txtIdadeC = nullptr;
    ui::NumberEdit* txtPesoC = nullptr;
    ui::NumberEdit* txtEstatura = nullptr;
    ui::PickList* txtAtividadeF = nullptr;

    QCheckBox* chkManter = nullptr;
    QCheckBox* chkGanhar = nullptr;
    QCheckBox* chkPerder = nullptr;
    ui::NumberEdit* txtPesoG = nullptr;
    ui::NumberEdit* txtTempoG = nullptr;
    ui::NumberEdit* txtPesoP = nullptr;
    ui::NumberEdit* txtTempoP = nullptr;

    QLineEdit* txtValorFinal = nullptr;

    // The activity items; their index is the activity level.
    static const QStringList Atividades;

    // Opening as the plan tab does it: a stored value shows on the last page
    // (see above); otherwise page 1 with the first activity item.
    void AbreComValor(int ValorGET, int NivelAtividade);

    void FormCreate();
    void CarregaDados();
    // The requirement of the pages' values (kcal/day, truncated).
    int CalculaValor() const;

    // Hooks of the pages.
    bool pagDadosSai(bool avancando);
    void pagObjetivoEntra();
    bool pagObjetivoSai(bool avancando);
    void pagResultadoEntra();
    bool btnReiniciarClick();
    bool btnFinalizarClick();
    void Escolhe(QCheckBox* caixa);

private:
    void MontaPaginaDados();
    void MontaPaginaObjetivo();
    void MontaPaginaResultado();
    bool Recusa(const QString& mensagem, QWidget* campo);

    double m_variacao = -99999; // kg: positive to gain, negative to lose; -99999 not yet derived
    QString m_modo;             // "M" keep, "G" gain, "P" lose; empty after a restart
    int m_meses = 0;
    bool m_escolhendo = false;
};

extern TfrmGETPlano* frmGETPlano;
