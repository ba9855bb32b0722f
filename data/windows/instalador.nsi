; The installer of Nota Promissória for Windows, in Brazilian Portuguese.
; Built by cmake/instalador.cmake, which defines:
;   VERSAO    the project's version (x.y.z)
;   ORIGEM    the folder `cmake --install` filled: exactly what is installed
;   SAIDA     the installer to write
;   ARQUIVOS  the uninstaller's list of those files (arquivos_instalados.cmake)
; A 64-bit installer, as the program is: it also runs where Windows has no
; 32-bit layer (Wine without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define NOME "Nota Promissória"
!define EXE "nota-promissoria.exe"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\NotaPromissoria"

Name "${NOME}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\${NOME}"
InstallDirRegKey HKLM "${CHAVE_DESINSTALAR}" "InstallLocation"
BrandingText "${NOME} ${VERSAO}"

VIProductVersion "${VERSAO}.0"
VIAddVersionKey /LANG=1046 "ProductName" "${NOME}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${NOME}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Equipe Nota Promissória"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o ${NOME} agora"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Var PASTA_DO_USUARIO

Section "${NOME}" SecPrograma
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${ORIGEM}\*.*"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  ; The program keeps the user's notes in the user's own folder, never here:
  ; the shortcuts start it there (the program makes the folder if the user
  ; removed it, see plataforma/pasta.h).
  SetShellVarContext current
  StrCpy $PASTA_DO_USUARIO "$DOCUMENTS\${NOME}"
  CreateDirectory "$PASTA_DO_USUARIO"
  SetOutPath "$PASTA_DO_USUARIO"
  CreateShortcut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "Preencher, salvar e imprimir notas promissórias"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayName" "${NOME}"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "Publisher" "Equipe Nota Promissória"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKLM "${CHAVE_DESINSTALAR}" "NoRepair" 1
SectionEnd

Section "Atalho na área de trabalho" SecAreaDeTrabalho
  SetShellVarContext current
  SetOutPath "$DOCUMENTS\${NOME}"
  CreateShortcut "$DESKTOP\${NOME}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 SW_SHOWNORMAL "" "Preencher, salvar e imprimir notas promissórias"
  SetOutPath "$INSTDIR"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPrograma} "O programa, as bibliotecas que ele usa e o atalho no menu Iniciar."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAreaDeTrabalho} "Um atalho para o ${NOME} na área de trabalho."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ; Only what the installer put here: the user's notes, in Documentos, stay.
  !include "${ARQUIVOS}"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NOME}.lnk"
  Delete "$DESKTOP\${NOME}.lnk"
  DeleteRegKey HKLM "${CHAVE_DESINSTALAR}"
SectionEnd
