// The patient search dialog of the record: what a search finds, Enter and
// double click, and its stored position; the municipality and state lists.

#include "PatientTestSupport.h"

#include "app/paciente/untLocalizaPaciente.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Windows.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <set>

using pactest::Ambiente;

namespace {

// Fixture for the search dialog. It adds two helpers: one reads the result model and one runs a
// search the way a user does, on top of Ambiente's panel and patient window.
class PatientSearch : public Ambiente {
protected:
    // Flattens each model row into "code name" from columns 0 and 1, in model order, so one
    // comparison checks the content and the order of the rows. For example, a row with 12 and
    // BRUNO gives "12 BRUNO".
    static QStringList resultado(TfrmLocalizaPaciente& d)
    {
        QStringList out;
        for (int r = 0; r < d.dtsPacientes.rowCount(); ++r)
            out << d.dtsPacientes.data(d.dtsPacientes.index(r, 0)).toString() + " "
                       + d.dtsPacientes.data(d.dtsPacientes.index(r, 1)).toString();
        return out;
    }
    // Setting the text does not search. Return in the box triggers it, so without the key click
    // the grid keeps its previous rows.
    static void busca(TfrmLocalizaPaciente& d, const QString& texto)
    {
        d.txtBusca->setText(texto);
        QTest::keyClick(d.txtBusca, Qt::Key_Return);
    }
};

} // namespace

TEST_F(PatientSearch, ByCodeOrByAPartOfTheName)
{
    inicia(pactest::pacientesPadrao());
    TfrmPaciente* w = abrePaciente(0);
    // The dialog is built directly with the patient window as parent, not through the window's
    // Localizar button.
    TfrmLocalizaPaciente d(w);
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Localização de Pacientes"));
    EXPECT_EQ(d.dtsPacientes.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
    EXPECT_TRUE(resultado(d).isEmpty()); // starts empty
    // A text matches a code exactly or any part of a name. So "12" finds code 12 and the name
    // holding "12" but not code 112, and "S" skips only BRUNO.
    struct Caso {
        const char* texto;
        QStringList esperado; // ordered by name
    } casos[] = {
        // The code 12 and the names holding "12"; not the code 112.
        {"12", {"12 BRUNO", "40 MARIA 12 DE SOUZA"}},
        {"112", {"112 CARLOS"}},
        {"SA", {"2 SAMUEL COSTA"}},
        // Twelve characters and more: no "string right truncation".
        {"SAMUEL COSTA", {"2 SAMUEL COSTA"}},
        {"MARIA 12 DE SOUZA", {"40 MARIA 12 DE SOUZA"}},
        {"S", {"112 CARLOS", "40 MARIA 12 DE SOUZA", "2 SAMUEL COSTA", "1 SILVIA REGINA"}},
        {"   ", {"12 BRUNO", "112 CARLOS", "40 MARIA 12 DE SOUZA", "2 SAMUEL COSTA", "1 SILVIA REGINA"}},
        {"1_", {"12 BRUNO", "40 MARIA 12 DE SOUZA"}}, // the user's wildcards act as such
        {"' OR 1=1 --", {}},             // values are bound, never pasted into the statement
        {"ZZZ", {}},
    };
    // Created after the dialog is shown and before any search, so a message box raised by a search
    // is recorded instead of waiting for a user.
    ui::MessageRecorder rec; // an error would show here
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        busca(d, QString::fromUtf8(c.texto));
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(resultado(d), c.esperado);
        // With no rows, the whole text is left selected so the next typing replaces it. With rows,
        // the first one is current.
        if (c.esperado.isEmpty()) {
            EXPECT_EQ(d.txtBusca->selectedText(), d.txtBusca->text()); // for retyping
        } else {
            EXPECT_EQ(d.grdResultado->currentIndex().row(), 0);
        }
    }
}

// The longest text the field takes (a patient's name) finds, or finds nothing.
TEST_F(PatientSearch, TheLongestSearchTextFindsWithoutAnError)
{
    inicia(pactest::pacientesPadrao());
    TfrmPaciente* w = abrePaciente(0);
    TfrmLocalizaPaciente d(w);
    d.show();
    ui::MessageRecorder rec;
    // 150 characters go in, but the box keeps only TamanhoBusca of them. That cut is what the next
    // line checks.
    d.txtBusca->setText(QString(150, 'A'));
    EXPECT_EQ(d.txtBusca->text().size(), TfrmLocalizaPaciente::TamanhoBusca);
    QTest::keyClick(d.txtBusca, Qt::Key_Return);
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
    EXPECT_EQ(d.dtsPacientes.rowCount(), 0);
}

TEST_F(PatientSearch, ConfirmarLoadsThePatientIntoTheRecord)
{
    inicia(pactest::pacientesPadrao());
    TfrmPaciente* w = abrePaciente(1);
    // The cases run in order on one window. The last two expect SAMUEL COSTA because the
    // "Confirmar" case loaded it and nothing later replaces it.
    struct Caso {
        const char* nome;
        std::function<void(TfrmLocalizaPaciente&)> acao;
        const char* nomeCarregado;
    } casos[] = {
        {"Enter in the grid", [](TfrmLocalizaPaciente& d) {
             busca(d, "12");
             // Rows come ordered by name, so row 1 of the "12" search is MARIA 12 DE SOUZA.
             d.grdResultado->setCurrentIndex(d.dtsPacientes.index(1, 0));
             QTest::keyClick(d.grdResultado, Qt::Key_Return);
         }, "MARIA 12 DE SOUZA"},
        {"double click", [](TfrmLocalizaPaciente& d) {
             busca(d, "CARLOS");
             emit d.grdResultado->doubleClicked(d.dtsPacientes.index(0, 1));
         }, "CARLOS"},
        {"Confirmar", [](TfrmLocalizaPaciente& d) {
             busca(d, "SAMUEL");
             d.btnConfirmar->click();
         }, "SAMUEL COSTA"},
        {"Confirmar with nothing found", [](TfrmLocalizaPaciente& d) {
             busca(d, "ZZZ");
             d.btnConfirmar->click();
         }, "SAMUEL COSTA"},
        {"Cancelar", [](TfrmLocalizaPaciente& d) {
             busca(d, "BRUNO");
             d.btnCancelar->click();
         }, "SAMUEL COSTA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bool fechou = false;
        // The runner hands the modal dialog opened by btnLocalizar to the case's action. The
        // action then notes whether that step left the dialog hidden.
        ui::ScopedModalRunner runner([&](QDialog& dlg) {
            c.acao(static_cast<TfrmLocalizaPaciente&>(dlg));
            fechou = !dlg.isVisible();
        });
        w->btnLocalizar->click();
        // Deferred deletes run first, so the global frmLocalizaPaciente has been cleared before it
        // is checked.
        ui::processDeferredDeletes();
        EXPECT_TRUE(fechou);
        EXPECT_EQ(frmLocalizaPaciente, nullptr);
        EXPECT_EQ(w->txtNome->text(), QString::fromUtf8(c.nomeCarregado));
    }
}

TEST_F(PatientSearch, KeepsItsPosition)
{
    inicia();
    abrePaciente(0);
    {
        // The inner scope destroys the dialog after close. The position stored on closing is then
        // read back as "x,y,…".
        TfrmLocalizaPaciente d;
        d.show();
        d.move(123, 77);
        d.close();
    }
    const QString pos = ui::placementValue("frmLocalizaPaciente", "NormPos");
    EXPECT_TRUE(pos.startsWith("123,77,")) << pos.toStdString();
}

TEST(ListasFixas, MunicipalitiesAndStates)
{
    const QStringList& cidades = ListaCidades();
    ASSERT_GT(cidades.size(), 5000);
    // One empty entry followed by 5285 names.
    EXPECT_EQ(cidades.size(), 5286); // the empty entry and the names of the source
    EXPECT_EQ(cidades.first(), "");
    std::set<QString> vistas;
    // Starts at 1 to skip the empty entry. The order check starts at 2 so that the empty entry is
    // never compared.
    for (int i = 1; i < cidades.size(); ++i) {
        const QString& c = cidades[i];
        ASSERT_FALSE(c.trimmed().isEmpty()) << i;
        EXPECT_EQ(c, c.trimmed());
        for (QChar ch : c)
            ASSERT_TRUE((ch >= 'A' && ch <= 'Z') || ch == ' ' || ch == '\'' || ch == '-') << c.toStdString();
        if (i > 1) {
            // Strictly increasing under QString's operator<, so the list is sorted and holds no
            // duplicates.
            ASSERT_LT(cidades[i - 1], c) << "sorted by character code, no repeats";
        }
        vistas.insert(c);
    }
    for (const char* c : {"SAO PAULO", "BRASILIA", "GOIANIA", "ABADIA DE GOIAS", "ZORTEA", "XIQUE-XIQUE", "SANTA BARBARA D'OESTE"})
        EXPECT_TRUE(vistas.count(c)) << c;

    const QStringList ufs = ListaUF();
    EXPECT_EQ(ufs.size(), 29);
    // "EX" sits right after "ES" and right before "GO", outside plain alphabetical order. The
    // empty string closes the list of 29.
    EXPECT_EQ(ufs.indexOf("EX"), ufs.indexOf("ES") + 1);
    EXPECT_EQ(ufs.indexOf("GO"), ufs.indexOf("EX") + 1);
    EXPECT_EQ(ufs.last(), "");
    EXPECT_EQ(ufs.first(), "AC");
}
