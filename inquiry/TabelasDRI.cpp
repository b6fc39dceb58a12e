#include "inquiry/TabelasDRI.h"

#include "platform/ui/Formats.h"

namespace dri {

int FaixaDaIdade(int idade)
{
    if (idade < 1)
        return -1;
    const int limites[QtdFaixas - 1] = {3, 8, 13, 18, 30, 50, 70};
    for (int f = 0; f < QtdFaixas - 1; ++f)
        if (idade <= limites[f])
            return f;
    return QtdFaixas - 1; // 71 and older
}

double Referencia(int indice, const QString& sexo, int idade, double peso)
{
    const int faixa = FaixaDaIdade(idade);
    if (indice < 1 || indice > QtdReferencias || faixa < 0)
        return 0;
    const Valor& v = TabelasDRI[indice - 1][faixa];
    const double r = sexo == QLatin1String("MASCULINO") ? v.masculino : v.feminino;
    // Protein: grams per kg of body weight.
    return indice == 1 ? r * peso : r;
}

Resultado Compara(int indice, const QString& sexo, int idade, double peso, double x)
{
    Resultado res;
    res.referencia = Referencia(indice, sexo, idade, peso);
    res.letra = Qt::white;
    if (!(res.referencia > 0)) {
        res.texto = QStringLiteral("ERRO");
        res.fundo = Qt::black;
        return res;
    }
    // Taken to the digits a shown value has, so that an intake that meets
    // the reference exactly is 100 % and not 99.99999999999999 %.
    const qint64 p = ui::truncateToInteger(ui::toShownDigits(x * 100 / res.referencia));
    res.texto = QString::number(p) + QStringLiteral("% DRI");
    res.fundo = p < 100 ? QColor(Qt::red) : QColor(Qt::green);
    return res;
}

} // namespace dri
