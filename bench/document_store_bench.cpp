// Loading, writing and saving the configuration, beside toml++ doing the same work alone.
//
// Each of our operations is measured next to its toml++ counterpart on the same bytes in the
// same run, so the ratios hold whatever the machine's speed:
//   load/<doc>/parse_toml       vs  load/<doc>/toml++ parse     (at most 1.3 times)
//   text/<doc>/toml_text        vs  text/<doc>/toml++ print     (at most 2 times)
//   save/generated/save_config                                  (under 100 ms)
//   save/<doc>/keeping layout, 100 changed  vs  save/<doc>/save_config  (at most 1.5 times)
//   snapshot/<doc>/snapshot_text  vs  load/<doc>/parse_toml      (less)
// <doc> is the sample configuration and the generated document of about 1 MB.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include "document/text_forms.h"
#include "generated_document.h"
#include "store/config_files.h"
#include "store/toml_reader.h"
#include "store/toml_writer.h"

namespace velmoro::bench {

using document::snapshot_text;
using document::Table;
namespace {

namespace fs = std::filesystem;

struct Document {
    std::string name;
    std::string text;
    Table tree;
    toml::table tomlpp;
    fs::path file;  // `text` on disk
    std::string error;
};

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A directory for the run's files, removed at exit.
const fs::path& scratch_dir() {
    static const auto dir = [] {
        std::string name = (fs::temp_directory_path() / "velmoro-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        return std::unique_ptr<fs::path, void (*)(fs::path*)>(new fs::path(name),
                                                              [](fs::path* path) {
                                                                  std::error_code ignored;
                                                                  fs::remove_all(*path, ignored);
                                                                  delete path;
                                                              });
    }();
    return *dir;
}

Document make_document(const std::string& name, const std::function<std::string()>& text) {
    Document document;
    document.name = name;
    try {
        document.text = text();
        document.tree = store::parse_toml(document.text, name);
        document.tomlpp = toml::parse(document.text);
        document.file = scratch_dir() / (name + ".toml");
        std::ofstream(document.file, std::ios::binary) << document.text;
    } catch (const std::exception& e) {
        document.error = name + ": " + e.what();
    }
    return document;
}

enum Which { SAMPLE, GENERATED };

/// Made on first use, after main has started, so that a missing sample skips its benchmarks
/// instead of failing the whole run.
const Document& document(Which which) {
    static const std::array<Document, 2> documents = {
        make_document(
            "sample",
            [] { return read_bytes(fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml"); }),
        make_document("generated", [] { return generated_document_text(); }),
    };
    return documents[which];
}

/// Runs `body` once per iteration, or skips with the reason the document could not be made.
template <typename Body>
void run(benchmark::State& state, Which which, Body body) {
    const Document& doc = document(which);
    if (!doc.error.empty()) {
        state.SkipWithError(doc.error.c_str());
        return;
    }
    for (auto _ : state) {
        body(doc, state);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
    state.counters["settings_bytes"] = static_cast<double>(doc.text.size());
}

void tomlpp_parse(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        toml::table table = toml::parse(doc.text);
        benchmark::DoNotOptimize(table);
    });
}

void our_parse(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        Table tree = store::parse_toml(doc.text, doc.name);
        benchmark::DoNotOptimize(tree);
    });
}

void our_load(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        Table tree = store::load_config(doc.file).tree;
        benchmark::DoNotOptimize(tree);
    });
}

void tomlpp_print(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        std::ostringstream out;
        out << doc.tomlpp;
        std::string text = std::move(out).str();
        benchmark::DoNotOptimize(text);
    });
}

void our_text(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        std::string text = store::toml_text(doc.tree);
        benchmark::DoNotOptimize(text);
    });
}

/// The whole save as the editor does it: text, read-back check, a backup of the file there
/// and the atomic replacement, both flushed to the disk. The backups are cleared between
/// iterations so that every save writes one.
void our_save(benchmark::State& state, Which which) {
    const fs::path dir = scratch_dir() / ("save-" + document(which).name);
    const fs::path config = dir / "config" / "bot_config.toml";
    const fs::path backups = location::backup_dir_for(config);
    fs::create_directories(config.parent_path());
    std::ofstream(config, std::ios::binary) << document(which).text;
    run(state, which, [&](const Document& doc, benchmark::State& st) {
        st.PauseTiming();
        std::error_code ignored;
        fs::remove_all(backups, ignored);
        st.ResumeTiming();
        if (!store::save_config(doc.tree, config)) {
            st.SkipWithError("save_config failed");
        }
    });
}

/// Every scalar of `value`, in the tree's order.
void collect_scalars(document::ConfigValue& value, std::vector<document::ConfigValue*>& out) {
    if (value.is_table()) {
        for (auto& entry : value.as_table()) {
            collect_scalars(entry.value, out);
        }
    } else if (value.is_list()) {
        for (document::ConfigValue& element : value.as_list()) {
            collect_scalars(element, out);
        }
    } else if (!value.is_datetime()) {
        out.push_back(&value);
    }
}

/// The document's tree with `count` scalars, spread evenly over it, changed.
Table with_changed_scalars(const Table& tree, std::size_t count) {
    document::ConfigValue root(tree);
    std::vector<document::ConfigValue*> scalars;
    collect_scalars(root, scalars);
    const std::size_t step = std::max<std::size_t>(1, scalars.size() / count);
    for (std::size_t i = 0; i < scalars.size() && i / step < count; i += step) {
        document::ConfigValue& value = *scalars[i];
        if (value.is_bool()) {
            value = document::ConfigValue(!value.as_bool());
        } else if (value.is_integer()) {
            value = document::ConfigValue(value.as_integer() / 2 + 1);
        } else if (value.is_float()) {
            value = document::ConfigValue(value.as_float() * 1.5 + 0.25);
        } else {
            value = document::ConfigValue(value.as_text() + "改");
        }
    }
    return std::move(root.as_table());
}

/// The save that keeps the file's comments and layout, with 100 values changed: the spliced
/// text, its read-back check, the backup and the replacement, as in our_save.
void our_save_keeping_layout(benchmark::State& state, Which which) {
    const fs::path dir = scratch_dir() / ("splice-" + document(which).name);
    const fs::path config = dir / "config" / "bot_config.toml";
    const fs::path backups = location::backup_dir_for(config);
    fs::create_directories(config.parent_path());
    std::ofstream(config, std::ios::binary) << document(which).text;
    const Table changed = with_changed_scalars(document(which).tree, 100);
    run(state, which, [&](const Document& doc, benchmark::State& st) {
        st.PauseTiming();
        std::error_code ignored;
        fs::remove_all(backups, ignored);
        st.ResumeTiming();
        const auto saved =
            store::save_config_text(changed, config, store::LastText{doc.text, doc.tree});
        if (!saved || !saved.value().layout_lost.empty()) {
            st.SkipWithError("the save did not keep the layout");
        }
    });
}

void our_snapshot(benchmark::State& state, Which which) {
    run(state, which, [](const Document& doc, benchmark::State&) {
        std::string snapshot = snapshot_text(doc.tree);
        benchmark::DoNotOptimize(snapshot);
    });
}

[[maybe_unused]] const bool registered = [] {
    using Measure = void (*)(benchmark::State&, Which);
    const std::pair<const char*, Measure> measures[] = {
        {"load/%s/toml++ parse", tomlpp_parse},
        {"load/%s/parse_toml", our_parse},
        {"load/%s/load_config", our_load},
        {"text/%s/toml++ print", tomlpp_print},
        {"text/%s/toml_text", our_text},
        {"save/%s/save_config", our_save},
        {"save/%s/keeping layout, 100 changed", our_save_keeping_layout},
        {"snapshot/%s/snapshot_text", our_snapshot},
    };
    for (const Which which : {SAMPLE, GENERATED}) {
        for (const auto& [pattern, measure] : measures) {
            std::string name = pattern;
            name.replace(name.find("%s"), 2, which == SAMPLE ? "sample" : "generated");
            benchmark::RegisterBenchmark(name.c_str(), measure, which)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace velmoro::bench
