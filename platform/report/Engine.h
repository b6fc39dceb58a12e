#pragma once
// The layout engine behind Report::prepare() (internal): one pass over the
// template that fills a Document page by page.

#include "platform/report/Report.h"

#include <functional>
#include <map>
#include <vector>

namespace report {

struct Scope {
    struct RowRef {
        const DataSource* source = nullptr;
        QString name;
        int row = -1;
        int line = 0;
    };
    std::vector<RowRef> rows;          // the data bands being printed, innermost last
    const DataBand* dataBand = nullptr; // whose bands print (for aggregate levels)
    int aggLevel = -1;                 // 0 whole band, g group g, -1 running (innermost)
    bool pageBand = false;             // page header or footer: page aggregates
};

class Engine {
public:
    // Lays the pages out into `into` (emptied first).
    Engine(const Report& report, const QDateTime& clock, int knownTotalPages, Document& into);
    void run();
    bool askedTotalPages() const { return m_askedTotal; }

private:
    friend class Context;

    struct BandOut {
        double height = 0;
        std::vector<Item> items; // y from the band's top, x from the column's left edge
    };
    struct Column {
        bool paged = true;
        double x0 = 0;       // mm from the paper's left edge (0 in a sub-report)
        double width = 0;
        double y = 0;
        double bottom = 0;   // where the page footer starts
        bool empty = true;   // nothing but headers on this page yet
        std::vector<Item>* out = nullptr;
    };
    struct Acc {
        double sum = 0;
        long long count = 0;
        long long n = 0;
        QVariant min, max;
        void add(const QVariant& v, AggregateKind kind);
        QVariant value(AggregateKind kind) const;
    };
    struct AggState {
        const Aggregate* def = nullptr;
        const DataBand* owner = nullptr;
        std::vector<Acc> levels;
        Acc page;
    };
    struct Reprint {
        std::function<BandOut()> layout;
    };

    Context ctx(const Scope& s) const { return Context(this, &s); }

    // pages
    bool countingOnly() const; // a first pass whose pages the next one replaces
    void pageDone();           // tells the report's watcher that a page is finished
    bool canWaitForTotal(const Text& text, const Scope& scope) const;
    void printTotals();        // the texts that waited for the page count
    void startPage();
    void endPage(bool last);
    void newPage();
    void printTitle(const Scope& base);
    double freshPageRoom() const;

    // bands
    std::optional<BandOut> layoutBand(const Band& band, const Scope& scope, double width);
    void printBand(const Band& band, const Scope& scope);
    void place(BandOut out, bool allowSplit, const std::function<BandOut()>& relayout);
    void put(BandOut&& out);
    static double findCut(const BandOut& out, double room);
    static std::pair<BandOut, BandOut> splitAt(BandOut&& out, double cut);

    // body
    void runBody(const Body& body, const Scope& scope);
    void runData(const DataBand& db, const Scope& outer);
    void runCrossTab(const CrossTab& ct, const Scope& outer);
    double runSubReport(const SubReport& sr, const Scope& scope, std::vector<Item>& out);

    // elements
    // With `waitsForTotal`, [TotalPages] is left as kTotalMark and the flag set.
    QString evaluate(const Text& text, const Scope& scope, bool* waitsForTotal = nullptr) const;
    Item textItem(const QString& text, const TextStyle& style, const QRectF& rect, Stretch stretch, bool html) const;
    QImage pictureImage(const Picture& p, const Scope& scope) const;

    const DataSource* sourceOrThrow(const QString& name) const;
    std::vector<QVariant> accumulate(const DataBand& db, const Scope& s);
    void accumulatePage(const DataBand& db, const std::vector<QVariant>& values);
    void resetAggregates(const DataBand& db);
    QVariant aggregateValue(const QString& name, const Scope& s) const;

    const Report& m_report;
    QDateTime m_clock;
    int m_knownTotal;
    mutable bool m_askedTotal = false;
    mutable QStringList m_warned;
    Document& m_doc;
    const ReportPage* m_rp = nullptr;
    int m_pagesOfDesign = 0;
    double m_bodyTop = 0;
    Column m_page;
    Column* m_col = &m_page;
    std::vector<Reprint> m_reprints;
    std::map<QString, AggState> m_aggs; // by upper-case name

    // Texts of page headers and footers holding [TotalPages] in boxes that
    // do not grow: laid out again with the count once the last page is
    // known, so that the count needs no pass of its own.
    struct Pending {
        QString text; // kTotalMark where the count goes
        TextStyle style;
        bool html = false;
        QString name;
    };
    struct PendingAt {
        size_t page = 0, item = 0, pending = 0;
        QRectF rect;
    };
    std::vector<Pending> m_pending;
    std::vector<PendingAt> m_pendingAt;
};

} // namespace report
