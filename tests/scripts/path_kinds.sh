# What can stand where a program is to write its file, and what a run must
# leave behind, for the tables of file_targets.sh (visor's dagoma0.g) and
# preflight's picture_targets.sh (the picture of --png). Sourced; the
# script defines run_program and new_content before calling kind_table.
#
# Each case gets a fresh directory, current while it runs, beside a
# directory of victims: a file that only a link leads to, and the place of
# a file that does not exist yet. A refused run leaves both as they were.

# The rows: kind, what a run does (written, written:victim, written:new or
# refused), and for a refusal its message, with NAME for the file's name.
# Rows marked root need root and the user nobody.
path_kind_rows=(
  "missing               | written        |"
  "regular               | written        |"
  "own_link              | written:victim |"
  "own_dangling_link     | written:new    |"
  "chain_of_40           | written:victim |"
  "hard_link             | written        |"
  "fifo                  | refused        | Cannot write NAME: a FIFO of that name is in the way; only a regular file is replaced."
  "socket                | refused        | Cannot write NAME: a socket of that name is in the way; only a regular file is replaced."
  "link_to_device        | refused        | Cannot write NAME: it leads to /dev/null, a device; only a regular file is replaced."
  "loop                  | refused        | Cannot write NAME: it is a loop of symbolic links, or a chain of more than 40."
  "chain_of_41           | refused        | Cannot write NAME: it is a loop of symbolic links, or a chain of more than 40."
  "directory             | refused        | Cannot write NAME: a directory of that name is in the way."
  "link_to_directory     | refused        | Cannot write NAME: it leads to VICTIMS/, a directory; only a regular file is replaced."
  "root planted_link         | refused        | Cannot write NAME: the symbolic link NAME belongs to another user in a sticky directory that anyone may write to, so it is not followed."
  "root planted_dangling     | refused        | Cannot write NAME: the symbolic link NAME belongs to another user in a sticky directory that anyone may write to, so it is not followed."
  "root planted_on_the_way   | refused        | Cannot write NAME: the symbolic link shared/prints belongs to another user in a sticky directory that anyone may write to, so it is not followed."
  "root stranger_link_in_0777 | written:victim |"
  "root directory_owners_link | written:victim |"
  "root device               | refused        | Cannot write NAME: a device of that name is in the way; only a regular file is replaced."
)

# make_kind KIND NAME: makes KIND at NAME in the current directory.
make_kind() {
  local kind=$1 name=$2 i
  case $kind in
    missing) ;;
    regular) printf 'earlier\n' > "$name" ;;
    own_link) ln -s "$victims/victim" "$name" ;;
    own_dangling_link) ln -s "$victims/new" "$name" ;;
    chain_of_40 | chain_of_41)
      local hops=${kind#chain_of_}
      ln -s "$victims/victim" "link$hops"
      for ((i = hops - 1; i >= 2; i--)); do ln -s "link$((i + 1))" "link$i"; done
      ln -s link2 "$name" ;;
    hard_link) printf 'earlier\n' > "$name" && ln "$name" other ;;
    fifo) mkfifo "$name" ;;
    socket) perl -MIO::Socket::UNIX -e \
      'IO::Socket::UNIX->new(Type => IO::Socket::UNIX::SOCK_STREAM(), Local => $ARGV[0], Listen => 1) or die' "$name" ;;
    link_to_device) ln -s /dev/null "$name" ;;
    loop) ln -s "$name" "$name" ;;
    directory) mkdir "$name" && printf 'kept\n' > "$name/inside" ;;
    link_to_directory) ln -s "$victims/" "$name" ;;
    # As fs.protected_symlinks decides: in a sticky directory anyone may
    # write to, a link of another user's is not followed; elsewhere, or of
    # the directory's owner, it is.
    planted_link) chmod 1777 . && ln -s "$victims/victim" "$name" && chown -h nobody "$name" ;;
    planted_dangling) chmod 1777 . && ln -s "$victims/new" "$name" && chown -h nobody "$name" ;;
    planted_on_the_way)
      mkdir -m 1777 shared && ln -s "$victims" shared/prints && chown -h nobody shared/prints &&
        ln -s shared/prints/victim "$name" ;;
    stranger_link_in_0777) chmod 0777 . && ln -s "$victims/victim" "$name" && chown -h nobody "$name" ;;
    directory_owners_link) chmod 1777 . && chown nobody . && ln -s "$victims/victim" "$name" && chown -h nobody "$name" ;;
    device) mknod "$name" c 1 3 ;;
    *) fail "unknown kind $kind" ;;
  esac
}

# Temporary files a run may have left, anywhere under DIRECTORY.
leftovers() { find "$1" -name '.*-??????' | grep -c . || true; }

# kind_table NAME REFUSED_EXIT PREFIX [root]: every row (only the root rows
# with "root", only the others without), each in a fresh directory under
# $work. run_program runs the program there and returns its exit code,
# with standard error in $work/err.txt; new_content FILE is true when FILE
# holds what the program writes.
kind_table() {
  local name=$1 refused_exit=$2 prefix=$3 only_root=${4:-} entry kind outcome message status expected
  for entry in "${path_kind_rows[@]}"; do
    IFS='|' read -r kind outcome message <<<"$entry"
    kind=$(echo $kind)
    outcome=$(echo $outcome)
    message="${message# }"
    if [[ $kind == root\ * ]]; then
      [ -n "$only_root" ] || continue
      kind=${kind#root }
    else
      [ -z "$only_root" ] || continue
    fi
    rm -rf "$work/case" "$work/victims"
    mkdir "$work/case" "$work/victims"
    victims="$work/victims"
    printf 'victim\n' > "$victims/victim"
    (cd "$work/case" && make_kind "$kind" "$name") || fail "$kind: cannot be made"
    local before
    before=$(cd "$work/case" && stat -c %F "$name" 2>/dev/null || echo none)
    status=0
    (cd "$work/case" && run_program) || status=$?
    case $outcome in
      refused)
        expected="$prefix${message//NAME/$name}"
        expected="${expected//VICTIMS/$victims}"
        [ "$status" -eq "$refused_exit" ] || fail "$kind: exit code $status, not $refused_exit: $(cat "$work/err.txt")"
        [ "$(cat "$work/err.txt")" = "$expected" ] || fail "$kind: said '$(cat "$work/err.txt")', not '$expected'"
        [ "$(cd "$work/case" && stat -c %F "$name" 2>/dev/null || echo none)" = "$before" ] ||
          fail "$kind: $name changed"
        [ "$(cat "$victims/victim")" = victim ] || fail "$kind: the victim changed"
        [ ! -e "$victims/new" ] || fail "$kind: a file was made where the link leads"
        [ -L "$work/case/$name" ] || [ ! -d "$work/case/$name" ] || [ "$(cat "$work/case/$name/inside")" = kept ] ||
          fail "$kind: the directory changed" ;;
      written*)
        [ "$status" -eq 0 ] || fail "$kind: exit code $status: $(cat "$work/err.txt")"
        local file="$work/case/$name"
        case $outcome in
          written:victim) file="$victims/victim" ;;
          written:new) file="$victims/new" ;;
        esac
        new_content "$file" || fail "$kind: $file does not hold the new file"
        [ "$outcome" = written ] || [ -L "$work/case/$name" ] || fail "$kind: the link was replaced"
        [ "$kind" != hard_link ] || [ "$(cat "$work/case/other")" = earlier ] ||
          fail "$kind: the other name changed" ;;
    esac
    [ "$(leftovers "$work")" -eq 0 ] || fail "$kind: temporary file left"
    echo "ok: $kind"
  done
}
