// Loading a 10 MB XML document into our tree, beside one pass of Qt's stream reader
// over the same bytes.
#include "Timing.h"
#include "generators.h"

#include "xml/XXmlDom.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {
const std::string& Document()
{
    static const std::string xml = gen::XmlDocument(10u << 20, 11);
    return xml;
}

void XmlLoad_TXmlDDocument(benchmark::State& state)
{
    const std::string& xml = Document();
    int rooms = 0;
    for (auto _ : state) {
        TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
        state.SetIterationTime(TimeOf([&] { doc->LoadFromString(xml); }));
        const TXmlDElement* root = doc->DocumentElement();
        rooms = root ? root->ChildNodes()->Count() : 0;
        // the tree is freed outside the timing, as a reader frees it after use
    }
    if (rooms < 10000)
        state.SkipWithError("the document did not load whole");
    state.counters["MB"] = double(xml.size()) / (1 << 20);
    state.counters["elements"] = rooms;
}

void XmlLoad_QXmlStreamReader(benchmark::State& state)
{
    const std::string& xml = Document();
    const QByteArray bytes = QByteArray::fromRawData(xml.data(), qsizetype(xml.size()));
    long long tokens = 0, attributes = 0;
    bool failed = false;
    for (auto _ : state) {
        state.SetIterationTime(TimeOf([&] {
            QXmlStreamReader reader(bytes);
            tokens = attributes = 0;
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement)
                    attributes += reader.attributes().size();
                ++tokens;
            }
            failed = reader.hasError();
        }));
    }
    if (failed)
        state.SkipWithError("Qt's reader stopped with an error");
    state.counters["tokens"] = double(tokens);
    state.counters["attributes"] = double(attributes);
}
} // namespace

BENCHMARK(XmlLoad_TXmlDDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(XmlLoad_QXmlStreamReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
