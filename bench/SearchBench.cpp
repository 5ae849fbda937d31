// Folding, building the all-messages index and searching it with snippets, on
// generated messages in English, Spanish and Portuguese.
//
//   build/bin/bench-search --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/library/ByteSearch.h"
#include "core/library/SearchQuery.h"
#include "core/library/Snippet.h"
#include "core/library/TextIndex.h"

namespace quirewell {
namespace {

// Measures three stages on generated text: folding messages, building a TextIndex from them and
// answering queries with it. The generator runs from fixed seeds, so repeated runs work on the
// same messages. One large set is made on first use and shared by the index, search and scan
// benchmarks, which fetch it before their timed loops. Conversations are not stored anywhere: a
// message belongs to the one given by its position modulo the number of conversations.
constexpr size_t libraryMessages = 500000;
constexpr size_t conversations = 50;

// The list holds accented words too, which isAscii filters out when plain text is asked for. Its
// order matters, because the generator favours the front.
const std::vector<std::string> asciiWords = {
    "the", "you", "and", "to", "I", "a", "it", "is", "that", "of", "in", "me", "we", "for", "on", "are", "dinner",
    "tomorrow", "tonight", "call", "later", "love", "home", "work", "okay", "yes", "no", "thanks", "see", "soon",
    "what", "time", "when", "where", "coffee", "train", "school", "weekend", "movie", "pizza", "birthday", "party",
    "que", "de", "no", "la", "el", "en", "y", "mañana", "casa", "hola", "gracias", "bien", "vamos", "hoy", "noche",
    "cena", "trabajo", "amor", "nos", "vemos", "obrigado", "você", "não", "tudo", "bem", "amanhã", "hoje", "beijo",
    "saudade", "jantar", "trabalho", "então", "café", "está", "mamá", "papá", "también", "después", "qué", "porquê",
    "já", "avó", "coração", "ação", "niño", "años", "fútbol", "música", "Lisboa", "São", "Paulo", "Bogotá", "México",
};
// Multi-byte pieces that replace a word now and then, in mixed text only.
const std::vector<std::string> extras = {"don\u2019t", "I\u2019m", "\u201Cok\u201D", "😂", "❤\uFE0F", "👍🏽", "🎉"};

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80. An empty string counts as ASCII.
bool isAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Messages of 2 to 24 words with a skew towards common words, now and then a
// capital, a typographic quote, an emoji or a line break.
std::vector<std::string> generatedMessages(size_t count, bool asciiOnly, unsigned seed) {
    std::vector<std::string> vocabulary;
    for (const std::string& word : asciiWords)
        if (!asciiOnly || isAscii(word)) vocabulary.push_back(word);
    // Sizes, words and separators are drawn from this one generator in sequence, so adding or
    // moving a draw changes the messages that follow.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> messages(count);
    for (std::string& message : messages) {
        // The remainder is 0 to 22, which gives 2 to 24 words.
        const size_t words = 2 + random() % 23;
        for (size_t w = 0; w < words; ++w) {
            if (w > 0) message += random() % 25 == 0 ? "\n" : " ";
            const double u = unit(random);
            // Squaring u skews the draw to the front: u = 0.5 gives a quarter of the way in, so
            // half of the draws land in the first quarter of the list. As u stays below 1, the
            // index stays below the size.
            std::string word = vocabulary[static_cast<size_t>(u * u * static_cast<double>(vocabulary.size()))];
            if (!asciiOnly && random() % 12 == 0) word = extras[random() % extras.size()];
            // Only an unaccented lower-case letter is raised, by the ASCII distance of 32. The
            // first byte of a multi-byte character falls outside a to z and is left whole.
            if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
            message += word;
        }
        // A mixed message that came out as plain ASCII gets an ending that is not, so each message
        // of the mixed set has multi-byte text to fold.
        if (!asciiOnly && isAscii(message)) message += random() % 2 ? " 😊" : " ¿sí?";
    }
    return messages;
}

void foldAll(benchmark::State& state, const std::vector<std::string>& messages) {
    size_t bytes = 0;
    for (const auto& m : messages) bytes += m.size();
    std::string buffer;
    buffer.reserve(bytes);
    for (auto _ : state) {
        // Clearing keeps the capacity, so the loop measures folding rather than the growth of the
        // buffer.
        buffer.clear();
        for (const auto& m : messages) SearchQuery::appendFolded(m, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    // The rate counts the bytes before folding, whatever length they fold to.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FoldAscii(benchmark::State& state) { foldAll(state, generatedMessages(100000, true, 1)); }
void BM_FoldMixed(benchmark::State& state) { foldAll(state, generatedMessages(100000, false, 2)); }
BENCHMARK(BM_FoldAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldMixed)->Unit(benchmark::kMillisecond);

const std::vector<std::string>& library() {
    // Made on the first call and kept until the process ends, so references to it stay valid
    // across benchmarks.
    static const std::vector<std::string> messages = generatedMessages(libraryMessages, false, 3);
    return messages;
}

TextIndex buildIndex(const std::vector<std::string>& messages) {
    size_t raw = 0;
    // One byte more per message than its text, matching the byte per message that BM_BuildIndex
    // subtracts again to get the folded size.
    for (const auto& m : messages) raw += m.size() + 1;
    TextIndex index;
    index.reserve(messages.size(), raw);
    for (const auto& m : messages) index.append(m);
    index.shrinkToFit();
    return index;
}

void BM_BuildIndex(benchmark::State& state) {
    const auto& messages = library();
    size_t memory = 0, folded = 0;
    for (auto _ : state) {
        const TextIndex index = buildIndex(messages);
        // Capacity, not size, since reserved but unused room is memory the index costs as well.
        memory = index.bytes().capacity() + index.starts().capacity() * sizeof(size_t);
        folded = index.bytes().size() - index.size();
    }
    const double n = static_cast<double>(messages.size());
    state.counters["foldedMB"] = static_cast<double>(folded) / 1e6;
    state.counters["indexMB"] = static_cast<double>(memory) / 1e6;
    // What the index takes beyond the folded text itself, spread over the messages.
    state.counters["overheadPerMessage"] = (static_cast<double>(memory) - static_cast<double>(folded)) / n;
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the library search does with the index: one hit per conversation for
// its newest matching message, with the snippet of that message.
struct Hit {
    // Filled in last, by search, and only for conversations that had a match.
    size_t conversation;
    size_t message;
    size_t count;
    Snippet snippet;
};

// Keeps one slot per conversation and lets later matches overwrite earlier ones, so the newest
// wins as long as matches() yields ascending positions. With 50 conversations, positions 7, 57 and
// 107 share slot 7, which ends with message 107 and count 3.
std::vector<Hit> search(const TextIndex& index, const std::vector<std::string>& messages, const SearchQuery& query) {
    std::vector<Hit> chosen(conversations, Hit{0, 0, 0, {}});
    for (const size_t position : index.matches(query)) {
        Hit& hit = chosen[position % conversations];  // dates ascend with the position
        hit.message = position;
        ++hit.count;
    }
    std::vector<Hit> hits;
    for (size_t owner = 0; owner < conversations; ++owner) {
        // The count tells an empty slot apart, because message 0 is a valid position.
        if (chosen[owner].count == 0) continue;
        chosen[owner].conversation = owner;
        // Snippets are made after the matching, for the chosen messages alone: at most 50, however
        // many messages matched.
        chosen[owner].snippet = Snippet(messages[chosen[owner].message], query, 28, 160);
        hits.push_back(std::move(chosen[owner]));
    }
    // Newest first. Two hits cannot tie, since a position belongs to one conversation.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.message > b.message; });
    return hits;
}

void BM_Search(benchmark::State& state, const std::string& text) {
    // Shared by the captured queries below and built before the loop, so no query's time includes
    // it.
    static const TextIndex index = buildIndex(library());
    const SearchQuery query(text);
    size_t hits = 0, matches = 0;
    for (auto _ : state) {
        const auto found = search(index, library(), query);
        hits = found.size();
        matches = 0;
        for (const auto& hit : found) matches += hit.count;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["matchingMessages"] = static_cast<double>(matches);
}
// Typed without the accent that the vocabulary's word carries, so finding it depends on folding.
BENCHMARK_CAPTURE(BM_Search, oneTerm, std::string("Bogota"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, threeTerms, std::string("coracao hoje \"nos vemos\""))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, commonTerm, std::string("the"))->Unit(benchmark::kMillisecond);
// No word of the vocabulary holds this text, so it shows the cost of a search that finds nothing.
BENCHMARK_CAPTURE(BM_Search, rareTerm, std::string("zebra"))->Unit(benchmark::kMillisecond);

// One pass over the whole buffer without a hit: the floor of every search.
void BM_ScanBuffer(benchmark::State& state) {
    static const TextIndex index = buildIndex(library());
    for (auto _ : state) benchmark::DoNotOptimize(ByteSearch::find(index.bytes(), "qxjwk"));
    // The length is that of the indexed buffer, which is what the scan reads, not that of the raw
    // messages.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * index.bytes().size()));
}
BENCHMARK(BM_ScanBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quirewell
