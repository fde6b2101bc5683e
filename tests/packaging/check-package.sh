#!/usr/bin/env bash
# Reads the Debian package that `make package` builds, as apt and a host would find it: its files,
# its control fields, nothing in it pointing into the build tree, stripped binaries, both LV2
# bundles listed by an LV2 host from a private plug-in path, and no lintian error.
# Exits 77, which CTest reports as skipped, when the package has not been built.
set -euo pipefail

deb=$1 version=$2 build_dir=$3
lv2_uris=("$4" "$5")

if [ ! -f "$deb" ]; then
    echo "Skipped: $deb has not been built; 'make package' builds it."
    exit 77
fi
for tool in dpkg-deb lv2ls readelf; do
    if ! command -v "$tool" > /dev/null; then
        echo "Skipped: $tool is missing; 'make package' installs what this test needs."
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

# ---- Files: both plug-ins where hosts look, the program and the renderer with their manual
# pages, the desktop entry and its icon, the copyright and the changelog; nothing outside /usr.
files=$(cd "$root" && find . ! -type d | sed 's|^\.||' | sort)
expected=(
    '/usr/bin/nuvel'
    '/usr/bin/nuvel-render'
    '/usr/lib/vst3/Nuvel.vst3/Contents/[^/]+-linux/Nuvel.so'
    '/usr/lib/vst3/NuvelChords.vst3/Contents/[^/]+-linux/NuvelChords.so'
    '/usr/lib/lv2/Nuvel.lv2/(manifest|dsp|ui).ttl'
    '/usr/lib/lv2/Nuvel.lv2/libNuvel.so'
    '/usr/lib/lv2/NuvelChords.lv2/(manifest|dsp|ui).ttl'
    '/usr/lib/lv2/NuvelChords.lv2/libNuvelChords.so'
    '/usr/share/applications/nuvel.desktop'
    '/usr/share/icons/hicolor/scalable/apps/nuvel.svg'
    '/usr/share/man/man1/nuvel.1.gz'
    '/usr/share/man/man1/nuvel-render.1.gz'
    '/usr/share/doc/nuvel/copyright'
    '/usr/share/doc/nuvel/changelog.gz'
)
for pattern in "${expected[@]}"; do
    grep -Eq "^${pattern}$" <<< "$files" || fail "no file matches $pattern"
done
while read -r stray; do
    fail "$stray lies outside /usr"
done < <(grep -Ev '^/usr/' <<< "$files" || true)
[ "$(grep -c '\.ttl$' <<< "$files")" -eq 6 ] || fail "expected three descriptions in each LV2 bundle"

# ---- Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = nuvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depended=$(tr ',' '\n' <<< "$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libasound2 libfreetype6 libx11-6; do
    grep -qxF "$library" <<< "$depended" || fail "Depends has no $library: $depends"
done
grep -Eq 'libc6 \(>= [0-9]' <<< "$depends" || fail "Depends was not worked out from the binaries: $depends"
description=$(field Description)
for words in 'Nuvel is a chord instrument' 'Nuvel Chords' 'VST3' 'LV2'; do
    grep -q "$words" <<< "$description" || fail "the description does not say '$words'"
done
changelog_version=$(gzip -dc "$root/usr/share/doc/nuvel/changelog.gz" | sed -n '1s/^nuvel (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog's latest entry is '$changelog_version', the package $version"

# ---- Nothing points into the build tree: no link and no file names it.
while read -r link; do
    target=$(readlink "$link")
    case "$target" in
        "$build_dir"*|/work/*|/tmp/*) fail "${link#"$root"} points to $target" ;;
    esac
done < <(find "$root" -type l)
if grep -rlF "$build_dir" "$root" > "$work/mentions"; then
    fail "files name the build tree $build_dir: $(sed "s|^$root||" "$work/mentions" | tr '\n' ' ')"
fi

# ---- Binaries stripped: no symbol table, no debugging sections.
while read -r file; do
    if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
        if readelf -S "$file" | grep -Eq '\.(symtab|debug_)'; then
            fail "${file#"$root"} is not stripped"
        fi
    fi
done < <(find "$root" -type f)

# ---- An LV2 host finds both bundles in the package, and nothing but them.
listed=$(LV2_PATH="$root/usr/lib/lv2" lv2ls)
for uri in "${lv2_uris[@]}"; do
    grep -qxF "$uri" <<< "$listed" || fail "lv2ls does not list $uri from the package; it lists: $listed"
done
[ "$(grep -c . <<< "$listed")" -eq 2 ] || fail "lv2ls lists $(grep -c . <<< "$listed") plug-ins, not two: $listed"

# ---- lintian: no error. Its warnings are printed for the record.
if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
    cat "$work/lintian"
    if grep -q '^E: ' "$work/lintian"; then
        fail "lintian reports errors"
    fi
else
    echo "lintian is not installed ('make package' installs it); its check was left out."
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed for $deb"
    exit 1
fi
echo "$deb: files, control fields, stripped binaries and both LV2 bundles as expected."
