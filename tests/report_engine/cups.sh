#!/usr/bin/env bash
# A CUPS server of the test's own (its own folders and socket, nothing of the
# computer's CUPS) with PDF printers (cups-pdf): one whose default paper is
# Letter (the default printer), one whose jobs get Letter from the server's
# default, one without A4 paper; runs the print tests of the report engine
# against it and stops it.
#   cups.sh <report_tests>
set -uo pipefail
tests=$1
[[ -x /usr/sbin/cupsd && -x /usr/lib/cups/backend/cups-pdf && -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]] ||
  { echo "SKIP: cups or cups-pdf is not installed"; exit 0; }
command -v lpadmin >/dev/null || { echo "SKIP: lpadmin (cups-client) missing"; exit 0; }
# cups-pdf, a backend of the administrator, runs only from a server started by root.
[[ $(id -u) -eq 0 ]] || { echo "SKIP: the CUPS server of the test needs root"; exit 0; }
dir=$(mktemp -d /tmp/selko-cups-XXXXXX)
pid=""
stop() {
  [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  rm -rf "$dir"
}
trap stop EXIT
mkdir -p "$dir"/{root/ppd,spool,cache,log,state,tmp}
chmod 0755 "$dir" "$dir/root"
chmod 0710 "$dir/spool"
# The filters run as the printing user (lp) and write their temporary files here.
chmod 1777 "$dir/tmp"
cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
Sandboxing Relaxed
CONF
/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
pid=$!
export CUPS_SERVER=$dir/cups.sock
up=""
# "lpstat -r" exits 0 whether or not the scheduler answers: read what it says.
for _ in $(seq 1 100); do [[ $(lpstat -r 2>/dev/null) == "scheduler is running" ]] && { up=1; break; }; sleep 0.1; done
[[ -n "$up" ]] || { echo "the CUPS server did not start"; cat "$dir/log/"*; exit 1; }
lpadmin -p SelkoPDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E -o PageSize=Letter -o media=Letter || exit 1
lpadmin -d SelkoPDF || exit 1
# The same printer with its paper set the usual way, as the server's default
# for its jobs (its PPD keeps A4): a job without a paper of its own gets Letter.
lpadmin -p SelkoCarta -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E || exit 1
lpadmin -p SelkoCarta -o PageSize-default=Letter || exit 1
# A printer that has no A4 paper at all (nor paper of any size).
sed -e '/^\*VariablePaperSize/,/^\*ParamCustomPageSize HeightOffset/d' \
    -e '/^\*\(PageSize\|PageRegion\|ImageableArea\|PaperDimension\) A4\//d' \
    -e 's/^\(\*Default[A-Za-z]*\): A4$/\1: Letter/' \
    /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd > "$dir/sem-a4.ppd"
lpadmin -p SelkoSemA4 -v cups-pdf:/ -P "$dir/sem-a4.ppd" -E || exit 1
# cups-pdf writes into the PDF folder of the job's user (/etc/cups/cups-pdf.conf).
home=$(getent passwd "$(id -un)" | cut -d: -f6)
mkdir -p "$home/PDF"
SELKO_CUPS_SAIDA=$home/PDF "$tests" --gtest_filter='ReportPrint.*'
rc=$?
[[ $rc -eq 0 ]] || { echo "--- CUPS log"; cat "$dir/log/error_log" 2>/dev/null; }
exit $rc
