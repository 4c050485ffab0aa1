#!/usr/bin/env bash
# tools/check-code.sh on a small tree of planted findings: each rule names its file:line, the
# look-alikes (a text or comment that mentions tr(), m_ or a marked .ui text) pass, and any
# finding makes it exit 1 while a clean tree exits 0 and one git cannot list exits 2.
#   check_code_test.sh <source tree>
set -uo pipefail
source_dir=${1:?usage: check_code_test.sh <source tree>}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../harness/harness.sh"

tree=$scratch/tree
mkdir -p "$tree/tools" "$tree/lib" "$tree/build"
cp "$source_dir/tools/check-code.sh" "$tree/tools/"
cp "$source_dir/.clang-format" "$tree/"
echo '[]' >"$tree/build/compile_commands.json" # no sources for clang-tidy
cat >"$tree/lib/texts.cpp" <<'CPP'
#include "lib/texts.h"

QString caption()
{
    return tr("Total"); // planted: line 5
}

QString lookAlikes()
{
    // Comments may say that nothing goes through tr() and name m_ members.
    const char* text = "tr(\"x\") and m_value";
    return QStringLiteral("Back to tr(") + QString::fromLatin1(text) + QObject::tr("Again");
}
CPP
cat >"$tree/lib/texts.h" <<'CPP'
#pragma once

class Texts
{
    int m_count = 0; // planted: line 5
    int count_ = 0;
};
CPP
cat >"$tree/lib/form.ui" <<'UI'
<ui version="4.0">
 <widget class="QLabel" name="caption">
  <property name="text">
   <string>Unmarked</string>
  </property>
  <property name="toolTip">
   <string notr="true">Marked</string>
  </property>
  <property name="whatsThis">
   <string/>
  </property>
 </widget>
</ui>
UI
printf 'int  badlyFormatted( ) {return 0;}\n' >"$tree/lib/format.cpp"
git -C "$tree" init -q && git -C "$tree" add -A || fail "cannot make the scratch tree"

output=$("$tree/tools/check-code.sh" "$tree/build" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 1 ] || fail "exit status $status with findings, expected 1"
expect() {
  grep -qE "$1" <<<"$output" || fail "no finding '$1'"
}
expect '^lib/texts\.cpp:5: .*\[rule-no-tr\]$'
expect '^lib/texts\.cpp:12: .*\[rule-no-tr\]$' # QObject::tr after the literals
expect '^lib/texts\.h:5: .*\[rule-no-m-prefix\]$'
expect '^lib/form\.ui:4: .*\[rule-ui-notr\]$'
expect '^lib/format\.cpp:1:[0-9]+: (warning|error): .*\[-Wclang-format-violations\]$'
places=$(grep -oE '^[^: ]+:[0-9]+' <<<"$output" | sort -u | wc -l)
[ "$places" -eq 5 ] || fail "findings at $places places, expected the 5 planted ones"

# Fixed, the tree is clean.
sed -i 's/tr("Total")/QStringLiteral("Total")/; s/QObject::tr("Again")/QStringLiteral("Again")/' \
  "$tree/lib/texts.cpp"
sed -i 's/m_count/total_/' "$tree/lib/texts.h"
sed -i 's/<string>Unmarked/<string notr="true">Unmarked/' "$tree/lib/form.ui"
clang-format -i "$tree/lib/format.cpp"
output=$("$tree/tools/check-code.sh" "$tree/build" 2>&1) || fail "a clean tree fails: $output"

# A tree whose files git cannot list is refused, not reported clean.
mv "$tree/.git" "$scratch/away"
output=$("$tree/tools/check-code.sh" "$tree/build" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "exit status $status where git lists no files, expected 2: $output"
echo "ok - every planted finding is named with its file, line and rule; the fixed tree is clean;"
echo "ok - a tree git cannot list is refused"
