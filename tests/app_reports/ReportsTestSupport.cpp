/*
 * Helpers for the report tests. They write settings and patient values straight into the test
 * database over a separate connection, then make the control panel re-read them. They also build
 * small bitmap and PNG bytes, and a one-column report whose loader counts how often it was
 * prepared.
 */
#include "ReportsTestSupport.h"

#include "ReportTestUtil.h"
#include "app/untMenu.h"
#include "app/comum/untRelatorioBase.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"

#include <QColor>

namespace rtest {

void gravaConfiguracao(const QString& banco, const QList<QPair<QString, QVariant>>& valores)
{
    // All columns are set in one transaction with one commit. The UPDATE has no WHERE, so every
    // row of CONFIGURACOES gets each value.
    db::Database database;
    database.open(banco);
    db::Transaction tr(database);
    for (const auto& [coluna, valor] : valores) {
        db::Query q(tr, "UPDATE CONFIGURACOES SET " + coluna + " = :V");
        q.setParam("V", valor);
        q.exec();
    }
    tr.commit();
}

void gravaPaciente(const QString& banco, int codigo, const QString& coluna, const QVariant& valor)
{
    db::Database database;
    database.open(banco);
    db::Transaction tr(database);
    db::Query q(tr, "UPDATE PACIENTES SET " + coluna + " = :V WHERE PAC_COD__ = :C");
    q.setParam("V", valor);
    q.setParam("C", codigo);
    q.exec();
    tr.commit();
}

void relePainel(int codigo)
{
    // Closing before opening makes each query read its rows again. The locate comes after the
    // reopen, so the current patient is found in the fresh data.
    frmMenu->qryConfig.close();
    frmMenu->qryConfig.open();
    frmMenu->qryPacientes.close();
    frmMenu->qryPacientes.open();
    frmMenu->qryPacientes.locate("PAC_COD__", codigo);
}

QByteArray bitmapBranco1x1()
{
    QByteArray b("BM", 2);
    auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xff);
    };
    auto le16 = [&b](quint16 v) {
        b += char(v & 0xff);
        b += char(v >> 8);
    };
    // File size 58 is the 14-byte file header plus the 40-byte info header plus 4 pixel bytes; 54
    // is the offset where the pixel data starts.
    le32(58); le16(0); le16(0); le32(54);            // file header
    le32(40); le32(1); le32(1); le16(1); le16(24);   // info header
    // Compression 0 and image size 4 (three colour bytes plus one padding byte); resolution and
    // palette counts are zero.
    le32(0); le32(4); le32(0); le32(0); le32(0); le32(0);
    b += QByteArray("\xff\xff\xff\x00", 4);          // one white pixel, row padded to 4 bytes
    return b;
}

QByteArray png(int w, int h, const QColor& cor)
{
    return rt::imageBytes(rt::solidImage(w, h, cor), "PNG");
}

RelatorioTeste::RelatorioTeste(const QString& nome, int linhas)
    : relatorio(std::make_unique<report::Report>(nome)), preparos(std::make_shared<int>(0))
{
    auto corpo = std::make_shared<report::MemoryTable>(QStringList{"N"});
    auto contador = preparos;
    // The loader captures its own copy of the shared counter, so `preparos` keeps seeing it. Each
    // load increments it and appends `linhas` rows holding the new value, so the second
    // preparation prints "PREPARO 2".
    corpo->setLoader([contador, linhas](report::MemoryTable& t) {
        ++*contador;
        for (int i = 0; i < linhas; ++i)
            t.append({*contador});
    });
    relatorio->addSource("qryCorpo", corpo);
    relatorio::Moldura m = relatorio::AplicaMoldura(*relatorio, relatorio::VarianteMoldura::Retrato);
    relatorio->page().body().addData("qryCorpo", 6).band.addText(0, 0, m.largura, 6, "PREPARO [N]");
}

QString arquivoImpresso()
{
    return PastaTemporaria() + "IMPRESSO.pdf";
}

} // namespace rtest
