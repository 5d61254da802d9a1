; The installer of Quillmere: installs per machine into Program Files, adds
; a Start menu entry, registers the uninstaller, and uninstalls cleanly
; while keeping a defaults file the user changed unless asked to remove it.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.3 -DSTAGE=<folder> -DOUTFILE=<setup.exe> quillmere.nsi
; <folder> holds quillmere.exe, resources\ and README.txt.
;
; Silent use: setup.exe /S; uninstall.exe /S keeps a changed defaults file,
; uninstall.exe /S /REMOVESETTINGS removes it too. The tasks the program made
; are kept unless the user agrees to remove them (uninstall.exe /REMOVETASKS,
; also silently); the program removes them itself (quillmere.exe /RemoveTasks).
; While the program runs the uninstaller removes nothing: it asks to close
; the program first, and silently it ends with exit code 2.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Quillmere 体験版"
!define PUBLISHER "Quillmere"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"
!define DEFAULTS_FILE "config_trial_version.json"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillmere"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 "ProductName" "Quillmere"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "FileDescription" "Quillmere セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillmere.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetShellVarContext all
FunctionEnd

Section "Quillmere"
  SetOutPath "$INSTDIR"
  File "${STAGE}\quillmere.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\resources"
  File "${STAGE}\resources\easy.png"
  File "${STAGE}\resources\doctor1.png"
  File "${STAGE}\resources\settings1.png"
  ; A defaults file kept from an earlier installation stays as the user left it.
  SetOverwrite off
  File "${STAGE}\resources\${DEFAULTS_FILE}"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu entry starts the program in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillmere.exe" "" "$INSTDIR\quillmere.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmere.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; $R0 is "1" when the files $R1 and $R2 hold the same bytes, else "0".
Function un.SameBytes
  StrCpy $R0 0
  ClearErrors
  FileOpen $3 $R1 r
  IfErrors done
  FileOpen $4 $R2 r
  IfErrors close_first
  FileSeek $3 0 END $5
  FileSeek $4 0 END $6
  ${If} $5 == $6
    FileSeek $3 0 SET
    FileSeek $4 0 SET
    StrCpy $R0 1
    ${DoWhile} $5 > 0
      FileReadByte $3 $7
      FileReadByte $4 $8
      ${If} $7 != $8
        StrCpy $R0 0
        ${Break}
      ${EndIf}
      IntOp $5 $5 - 1
    ${Loop}
  ${EndIf}
  FileClose $4
close_first:
  FileClose $3
done:
FunctionEnd

; Removes the program's tasks with the program; a failure is shown with its code.
Function un.RemoveTasks
  StrCpy $0 0
  ExecWait '"$INSTDIR\quillmere.exe" /RemoveTasks' $0
  ${If} $0 != 0
    IntFmt $1 "0x%08X" $0
    MessageBox MB_OK|MB_ICONEXCLAMATION "作成したタスクを削除できませんでした。(エラー コード $1)" /SD IDOK
  ${EndIf}
FunctionEnd

; Whether the installed program runs: its main window is open, or its file
; cannot be opened for writing (Windows keeps a running program's file).
; $R0 is "1" when it runs, else "0".
Function un.ProgramRuns
  StrCpy $R0 0
  FindWindow $0 "" "${PRODUCT}"
  ${If} $0 <> 0
    StrCpy $R0 1
    Return
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\quillmere.exe"
    ClearErrors
    FileOpen $0 "$INSTDIR\quillmere.exe" a
    ${If} ${Errors}
      StrCpy $R0 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; A running program's file cannot be removed: nothing is removed until
  ; the user has closed it, or the uninstall stops here.
  ${Do}
    Call un.ProgramRuns
    ${If} $R0 != 1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} が実行中です。$\nプログラムを終了してから［再試行］を押してください。" \
      /SD IDCANCEL IDRETRY again
    SetErrorLevel 2
    Abort "${PRODUCT} が実行中のため、アンインストールを中止しました。"
  again:
  ${Loop}

  ; The scheduler tasks the program made are the user's: they go only when
  ; asked for, before the program that removes them goes.
  ${GetParameters} $9
  ClearErrors
  ${GetOptions} $9 "/REMOVETASKS" $8
  ${If} ${Errors}
    StrCpy $0 0
    ExecWait '"$INSTDIR\quillmere.exe" /CountTasks' $0
    ${If} $0 > 0
      MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "Quillmere で作成したタスクが $0 件、タスク スケジューラに登録されています。$\n$\nこれらのタスクも削除しますか？" \
        /SD IDNO IDNO tasks_done
      Call un.RemoveTasks
    ${EndIf}
  ${Else}
    Call un.RemoveTasks
  ${EndIf}
  tasks_done:

  ; The defaults file goes when it is still the one shipped, or when the
  ; user asks for it; a changed one is kept otherwise.
  ${If} ${FileExists} "$INSTDIR\resources\${DEFAULTS_FILE}"
    InitPluginsDir
    SetDetailsPrint none
    File "/oname=$PLUGINSDIR\shipped.json" "${STAGE}\resources\${DEFAULTS_FILE}"
    SetDetailsPrint lastused
    StrCpy $R1 "$INSTDIR\resources\${DEFAULTS_FILE}"
    StrCpy $R2 "$PLUGINSDIR\shipped.json"
    Call un.SameBytes
    ${GetParameters} $9
    ClearErrors
    ${GetOptions} $9 "/REMOVESETTINGS" $8
    ${If} ${Errors}
      ${If} $R0 != 1
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
          "変更された設定ファイルがあります。$\n$INSTDIR\resources\${DEFAULTS_FILE}$\n$\n設定ファイルも削除しますか？" \
          /SD IDNO IDNO keep
      ${EndIf}
    ${EndIf}
    Delete "$INSTDIR\resources\${DEFAULTS_FILE}"
    ; With it go the temporary files of saves that were cut short.
    Delete "$INSTDIR\resources\${DEFAULTS_FILE}.*.tmp"
  keep:
  ${EndIf}

  Delete "$INSTDIR\resources\easy.png"
  Delete "$INSTDIR\resources\doctor1.png"
  Delete "$INSTDIR\resources\settings1.png"
  RMDir "$INSTDIR\resources"
  Delete "$INSTDIR\quillmere.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
